/*
 * Makes, recognises and checks the stored form of a password. Hashing and verifying share
 * deriveKey, which trims the text, so blanks around a password count in neither. Verifying
 * branches on the prefix: a prefixed field must get through parseHash before any key is derived,
 * other text is compared as a clear password. Nothing is cached, so each check of a sound hash
 * costs the full key derivation.
 */
#include "core/passwordhash.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace kelvaro {
namespace {

constexpr QLatin1StringView kScheme("pbkdf2-sha256");
constexpr QLatin1Char kSeparator('$');
constexpr QLatin1StringView kPrefix("pbkdf2-sha256$");
constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kKeyBytes = 32; // one SHA-256 block: longer keys only add work

// Without the abort flag Qt skips characters that are not base64, and a damaged field would decode
// to other bytes instead of being refused.
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;

// Compares without an early exit, so the time taken tells nothing about where
// the texts differ.
bool equalInConstantTime(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of every byte pair; it stays 0 only when all pairs match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray deriveKey(const QString& clear, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, trimBlanks(clear).toUtf8(), salt, iterations, kKeyBytes);
}

QByteArray randomSalt() {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

struct HashedPassword {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<HashedPassword> parseHash(const QString& stored) {
    // A sound field gives four parts: scheme, iterations, salt and key. The separator is no base64
    // character, so it cannot occur inside the last two.
    const auto parts = trimBlanks(stored).split(kSeparator);
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    HashedPassword hash;
    bool numeric = false;
    hash.iterations = parts[1].toInt(&numeric);
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kBase64);
    auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), kBase64);
    // The bounds are checked before any key is derived, since the iteration count comes from the
    // file and sets how long deriving takes.
    if (!numeric || hash.iterations < kPasswordMinIterations ||
        hash.iterations > kPasswordMaxIterations || !salt ||
        salt.decoded.size() < kPasswordMinSaltBytes ||
        salt.decoded.size() > kPasswordMaxSaltBytes || !key || key.decoded.size() != kKeyBytes)
        return std::nullopt;
    hash.salt = std::move(salt.decoded);
    hash.key = std::move(key.decoded);
    return hash;
}

} // namespace

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.sliced(first, last - first);
}

bool isPasswordSet(const QString& stored) {
    return !trimBlanks(stored).isEmpty();
}

bool isHashedPassword(const QString& stored) {
    return trimBlanks(stored).startsWith(kPrefix);
}

QString hashPassword(const QString& clear, int iterations) {
    if (!isPasswordSet(clear))
        return QString();
    // A new salt on each call gives the same password a different stored text every time, so
    // stored texts cannot be compared to see whether two passwords match.
    const auto salt = randomSalt();
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(deriveKey(clear, salt, iterations).toBase64())}
        .join(kSeparator);
}

QString upgradedPassword(const QString& stored, int iterations) {
    if (isHashedPassword(stored))
        return stored;
    return hashPassword(stored, iterations);
}

bool isDamagedPassword(const QString& stored) {
    return isHashedPassword(stored) && !parseHash(stored);
}

QString unreadablePassword() {
    // Has the prefix but splits into two parts only, so it counts as set and as a hash, while
    // parseHash refuses it and verifyPassword fails for any text.
    return kPrefix + QStringLiteral("unreadable");
}

bool verifyPassword(const QString& typed, const QString& stored) {
    if (isHashedPassword(stored)) {
        // The salt and iteration count come from the stored field, so hashes made with another
        // work factor still verify.
        const auto hash = parseHash(stored);
        return hash &&
               equalInConstantTime(deriveKey(typed, hash->salt, hash->iterations), hash->key);
    }
    // An old clear-text password: compare digests, so that neither the length
    // nor the first difference shows in the time taken.
    const auto digest = [](const QString& text) {
        return QCryptographicHash::hash(trimBlanks(text).toUtf8(), QCryptographicHash::Sha256);
    };
    return equalInConstantTime(digest(typed), digest(stored));
}

} // namespace kelvaro
