/*
 * Judges and converts the text of the options dialog's seconds and password boxes without touching
 * a control: each function works from its arguments alone.
 */
#include "options/optionsrules.h"

#include "core/passwordhash.h"

#include <algorithm>

namespace kelvaro {

bool isSecondsText(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString settledSeconds(const QString& text) {
    // toInt also gives 0 for digits beyond the int range, so "99999999999" becomes "1" just as "0"
    // and "000" do.
    if (!isSecondsText(text) || text.toInt() == 0)
        return QStringLiteral("1");
    return text;
}

PasswordEntry checkPasswordEntry(const QString& first, const QString& second) {
    // Blanks alone mean "no password"; otherwise the text counts as typed.
    if (!trimBlanks(first).isEmpty() && first.size() < 4)
        return PasswordEntry::tooShort;
    // Tested second, so a short entry that also differs is reported as tooShort.
    if (first != second)
        return PasswordEntry::mismatch;
    return PasswordEntry::accepted;
}

QString shownPassword(const QString& stored) {
    return isPasswordSet(stored) ? kPasswordPlaceholder : QString();
}

QString passwordToStore(const QString& first, const QString& second, const QString& stored) {
    if (first == kPasswordPlaceholder && second == kPasswordPlaceholder)
        return upgradedPassword(stored);
    return hashPassword(first);
}

} // namespace kelvaro
