#pragma once
// The rules of the options dialog that do not depend on its controls: the
// seconds entry, the check boxes, and the password entry in its stored form.

#include <QString>

namespace kelvaro {

// What both password boxes show while a password is set: it stands for "the
// password as it is". Its characters cannot be typed on a keyboard, so it is
// never mistaken for a new password.
inline const QString kPasswordPlaceholder = QString(8, QChar(0x2022));

// The seconds box holds digits only; any other text is emptied as it is typed.
bool isSecondsText(const QString& text);

// An empty or zero entry becomes "1": a slide show needs a positive interval.
QString settledSeconds(const QString& text);

enum class PasswordEntry {
    accepted,
    tooShort, // a non-blank password of fewer than 4 characters, blanks trimmed
    mismatch, // the two boxes differ
};

PasswordEntry checkPasswordEntry(const QString& first, const QString& second);

// What both password boxes show for the stored field.
QString shownPassword(const QString& stored);

// The stored field a save writes for an accepted entry: the stored password
// kept (an old clear-text one hashed) while both boxes still show the
// placeholder, no password for blank boxes, else the hash of the new one.
QString passwordToStore(const QString& first, const QString& second, const QString& stored);

} // namespace kelvaro
