/*
 * Checks the rules behind the options boxes as plain functions on strings, with no window opened.
 * Seconds and password entries run through tables, while the placeholder and the stored password
 * are checked step by step. The placeholder ties the password tests together: shownPassword puts
 * it in the boxes, checkPasswordEntry has to accept it, and passwordToStore reads it as "no
 * change".
 */
#include "core/passwordhash.h"
#include "options/optionsrules.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(OptionsRules, SecondsEntry) {
    struct Case {
        const char* text;
        bool numeric;
        const char* settled;
    };
    // The two functions can disagree: "0" and "00" count as numeric yet settle to "1", while "05"
    // keeps its leading zero. The escaped bytes form one UTF-8 character, which is why the texts
    // are decoded with fromUtf8.
    const Case cases[] = {
        {"5", true, "5"},   {"99", true, "99"}, {"05", true, "05"}, {"0", true, "1"},
        {"00", true, "1"},  {"", false, "1"},   {"a", false, "1"},  {"-1", false, "1"},
        {".5", false, "1"}, {"1.", false, "1"}, {" 5", false, "1"}, {"\xd9\xa3", false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = QString::fromUtf8(c.text);
        EXPECT_EQ(isSecondsText(text), c.numeric);
        EXPECT_EQ(settledSeconds(text), QString::fromUtf8(c.settled));
    }
}

TEST(OptionsRules, PasswordEntryChecks) {
    struct Case {
        const char* first;
        const char* second;
        PasswordEntry result;
    };
    // The first box's length is judged before the two are compared, so "a" with "" is tooShort
    // rather than a mismatch. An empty first box skips the length rule, which makes "" with "abcd"
    // a mismatch.
    const Case cases[] = {
        {"", "", PasswordEntry::accepted},
        {"   ", "   ", PasswordEntry::accepted},
        {"abcd", "abcd", PasswordEntry::accepted},
        {"abc", "abc", PasswordEntry::tooShort},
        {"a", "", PasswordEntry::tooShort},
        // The length counts the text as typed, blanks included.
        {" ab ", " ab ", PasswordEntry::accepted},
        {" abc", " abc", PasswordEntry::accepted},
        {" ab", " ab", PasswordEntry::tooShort},
        {"abcd", "abce", PasswordEntry::mismatch},
        {"abcd", "ABCD", PasswordEntry::mismatch},
        {"abcd", "abcd ", PasswordEntry::mismatch},
        {"abcdefghij", "abcdefghijk", PasswordEntry::mismatch},
        {"", "abcd", PasswordEntry::mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(checkPasswordEntry(QString::fromLatin1(c.first), QString::fromLatin1(c.second)),
                  c.result);
    }
}

TEST(OptionsRules, PasswordBoxesShowThePlaceholderOnlyForASetPassword) {
    EXPECT_EQ(shownPassword(QString()), QString());
    EXPECT_EQ(shownPassword(QStringLiteral("   ")), QString());
    EXPECT_EQ(shownPassword(QStringLiteral("clear")), kPasswordPlaceholder);
    EXPECT_LE(kPasswordPlaceholder.size(), 10) << "fits the first box";
    // Untouched boxes are submitted with the placeholder in both, so it must itself pass the
    // length rule.
    EXPECT_EQ(checkPasswordEntry(kPasswordPlaceholder, kPasswordPlaceholder),
              PasswordEntry::accepted);
}

TEST(OptionsRules, PasswordToStore) {
    const auto hashed = hashPassword(QStringLiteral("kept one"), kPasswordMinIterations);
    const auto& p = kPasswordPlaceholder;
    // Untouched boxes keep the password; an old clear-text one comes back hashed.
    EXPECT_EQ(passwordToStore(p, p, hashed), hashed);
    // Stored text that is not yet a hash gets hashed here, and the result verifies against the old
    // clear text.
    const auto upgraded = passwordToStore(p, p, QStringLiteral("clear one"));
    EXPECT_TRUE(isHashedPassword(upgraded));
    EXPECT_TRUE(verifyPassword(QStringLiteral("clear one"), upgraded));
    // Blank boxes remove it; new text replaces it.
    EXPECT_EQ(passwordToStore(QString(), QString(), hashed), QString());
    EXPECT_EQ(passwordToStore(QStringLiteral("   "), QStringLiteral("   "), hashed), QString());
    const auto replaced =
        passwordToStore(QStringLiteral("new one"), QStringLiteral("new one"), hashed);
    EXPECT_TRUE(verifyPassword(QStringLiteral("new one"), replaced));
    EXPECT_FALSE(verifyPassword(QStringLiteral("kept one"), replaced));
    EXPECT_FALSE(replaced.contains(QLatin1String("new one")));
}

} // namespace
} // namespace kelvaro
