/*
 * Checks how a password becomes its stored text and how typed text is compared with it.
 * hashPassword produces four fields joined by dollar signs, which isHashedPassword recognises,
 * verifyPassword compares against and isDamagedPassword checks for bounds. Text not in that form
 * is taken as an old clear-text password, which upgradedPassword turns into a hash. The tests pass
 * a low round count except where the program's own default is under test.
 */
#include "core/passwordhash.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// The fewest rounds a stored hash may have keep the table fast; the rounds the
// program writes are checked once below.
constexpr int kFewRounds = kPasswordMinIterations;

TEST(PasswordHash, StoredFormIsRecognisableFitsAFieldAndHoldsNoClearText) {
    const QString password = QStringLiteral("Secret99");
    const auto stored = hashPassword(password);
    const auto parts = stored.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4) << stored.toStdString();
    EXPECT_EQ(parts[0], QLatin1String("pbkdf2-sha256"));
    EXPECT_EQ(parts[1].toInt(), kPasswordIterations);
    EXPECT_TRUE(isHashedPassword(stored));
    EXPECT_LE(stored.size(), 251);
    EXPECT_FALSE(stored.contains(password, Qt::CaseInsensitive));
    EXPECT_TRUE(verifyPassword(password, stored));
}

TEST(PasswordHash, EachHashHasItsOwnSalt) {
    const auto a = hashPassword(QStringLiteral("same one"), kFewRounds);
    const auto b = hashPassword(QStringLiteral("same one"), kFewRounds);
    // Equal passwords give different texts, so two stored forms cannot be compared directly; typed
    // text has to go through verifyPassword with the stored text that holds the salt.
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("same one"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("same one"), b));
}

struct Comparison {
    const char* password;
    const char* typed;
    bool accepted;
};

// Blanks around either text do not count; letter case does.
const Comparison kComparisons[] = {
    {"secret", "secret", true},
    {"secret", "  secret  ", true},
    {"  secret ", "secret", true},
    {"pass word", "pass word", true},
    {"secret", "Secret", false},
    {"secret", "secre", false},
    {"secret", "secret1", false},
    {"pass word", "password", false},
    {"secret", "", false},
    {"\xc3\xa9t\xc3\xa9 99", "\xc3\xa9t\xc3\xa9 99", true},
    {"\xc3\xa9t\xc3\xa9 99", "ete 99", false},
};

TEST(PasswordHash, HashedAndOldClearTextFormsCompareAlike) {
    for (const auto& c : kComparisons) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.typed);
        // The table holds UTF-8 bytes: \xc3\xa9 is one accented letter, which fromLatin1 would
        // turn into two characters.
        const auto password = QString::fromUtf8(c.password);
        const auto typed = QString::fromUtf8(c.typed);
        // Each row runs against both forms and must give the same answer, so settings that still
        // hold clear text behave like upgraded ones.
        EXPECT_EQ(verifyPassword(typed, hashPassword(password, kFewRounds)), c.accepted);
        EXPECT_EQ(verifyPassword(typed, password), c.accepted) << "old clear-text form";
    }
}

TEST(PasswordHash, BlankOnlyMeansNoPassword) {
    for (const char* blank : {"", " ", "      "}) {
        SCOPED_TRACE(blank);
        const auto stored = QString::fromLatin1(blank);
        EXPECT_FALSE(isPasswordSet(stored));
        EXPECT_EQ(hashPassword(stored, kFewRounds), QString());
        EXPECT_EQ(upgradedPassword(stored, kFewRounds), QString());
    }
    EXPECT_TRUE(isPasswordSet(QStringLiteral(" x ")));
    EXPECT_TRUE(isPasswordSet(hashPassword(QStringLiteral("abcd"), kFewRounds)));
}

TEST(PasswordHash, OldClearTextIsUpgradedAndAHashIsKept) {
    const auto upgraded = upgradedPassword(QStringLiteral(" old one "), kFewRounds);
    EXPECT_TRUE(isHashedPassword(upgraded));
    EXPECT_FALSE(upgraded.contains(QLatin1String("old one")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("old one"), upgraded));
    // Hashing a hash again would make its text the password, and the real password would stop
    // working.
    EXPECT_EQ(upgradedPassword(upgraded, kFewRounds), upgraded);
}

TEST(PasswordHash, DamagedHashMatchesNothingAndIsNeverWorkedThrough) {
    const auto good = hashPassword(QStringLiteral("abcd"), kFewRounds).split(QLatin1Char('$'));
    ASSERT_EQ(good.size(), 4);
    // Copies the sound hash and replaces one field, so the damage sits in just that place: index 1
    // is the rounds, 2 the salt and 3 the hash value.
    const auto with = [&](int index, const QString& value) {
        auto parts = good;
        parts[index] = value;
        return parts.join(QLatin1Char('$'));
    };
    const auto salt = [](int bytes) {
        return QString::fromLatin1(QByteArray(bytes, 's').toBase64());
    };
    // Out-of-bounds rounds are refused before any work: 2147483647 would take hours.
    const QString damaged[] = {
        with(1, QStringLiteral("0")),
        with(1, QStringLiteral("-5")),
        with(1, QStringLiteral("many")),
        with(1, QString::number(kPasswordMinIterations - 1)),
        with(1, QString::number(kPasswordMaxIterations + 1)),
        with(1, QStringLiteral("2147483647")),
        with(1, QStringLiteral("99999999999")),
        with(2, QString()),
        with(2, QStringLiteral("not*base64")),
        with(2, salt(kPasswordMinSaltBytes - 1)),
        with(2, salt(kPasswordMaxSaltBytes + 1)),
        with(3, good[3].left(20)),
        good.mid(0, 3).join(QLatin1Char('$')),
        good.join(QLatin1Char('$')) + QStringLiteral("$extra"),
        unreadablePassword(),
    };
    for (const auto& stored : damaged) {
        SCOPED_TRACE(stored.toStdString());
        // A damaged hash still counts as a hash and as a set password. Taken for clear text, it
        // would match itself when typed in, which the comparison of stored with stored below rules
        // out; taken for blank, it would mean that no password is set.
        EXPECT_TRUE(isHashedPassword(stored));
        EXPECT_TRUE(isPasswordSet(stored));
        EXPECT_TRUE(isDamagedPassword(stored));
        EXPECT_FALSE(verifyPassword(QStringLiteral("abcd"), stored));
        EXPECT_FALSE(verifyPassword(stored, stored));
        EXPECT_FALSE(verifyPassword(QString(), stored));
    }
    // The bounds themselves are sound.
    for (const auto& stored : {good.join(QLatin1Char('$')), with(2, salt(kPasswordMaxSaltBytes)),
                               with(1, QString::number(kPasswordMaxIterations))}) {
        SCOPED_TRACE(stored.toStdString());
        // Only the form is judged here. With the salt or the rounds replaced, the hash value no
        // longer belongs to the password, yet the text is not damaged. verifyPassword is left out,
        // as it would have to work through the maximum count.
        EXPECT_FALSE(isDamagedPassword(stored));
    }
    EXPECT_FALSE(isDamagedPassword(QStringLiteral("old clear text")));
    EXPECT_FALSE(isDamagedPassword(QString()));
}

} // namespace
} // namespace kelvaro
