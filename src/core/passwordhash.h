#pragma once
// The stored form of the user's password. The settings field holds a salted,
// slow hash of the password with its blanks trimmed off:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
// Settings files written by earlier versions hold the password itself; such a
// field is still accepted and is replaced by its hash at the next save.
// A field of blanks only (or empty) means no password is set.

#include <QString>

namespace kelvaro {

// PBKDF2-HMAC-SHA256 work factor, as current guidance recommends for it.
inline constexpr int kPasswordIterations = 600000;
// A stored hash outside these bounds is damaged: too few rounds were never
// written by the program, and too many would hold the prompt for minutes.
inline constexpr int kPasswordMinIterations = 100000;
inline constexpr int kPasswordMaxIterations = 10000000;
inline constexpr int kPasswordMinSaltBytes = 16;
inline constexpr int kPasswordMaxSaltBytes = 64;

// The text with blanks removed from both ends (tabs and other characters stay).
QString trimBlanks(const QString& text);

// True when the stored field guards anything.
bool isPasswordSet(const QString& stored);

// True when the stored field is a hash rather than an old clear-text password.
bool isHashedPassword(const QString& stored);

// The stored form of a typed password: "" when it is blank only, else the hash
// of its trimmed text under a fresh random salt.
QString hashPassword(const QString& clear, int iterations = kPasswordIterations);

// The stored form a save keeps for an unchanged password: a hash as it is, an
// old clear-text password hashed, nothing for a blank one.
QString upgradedPassword(const QString& stored, int iterations = kPasswordIterations);

// True when the stored field claims to be a hash but is not a sound one
// (malformed, or its parameters out of bounds).
bool isDamagedPassword(const QString& stored);

// A stored field that is set and that no typed text matches: what stands for a
// password that could not be read, so that what it guards stays locked.
QString unreadablePassword();

// True when `typed`, blanks trimmed, is the stored password (letter case
// counts). A damaged hash matches nothing and is never worked through.
bool verifyPassword(const QString& typed, const QString& stored);

} // namespace kelvaro
