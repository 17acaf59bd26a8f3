#pragma once
// The field codec: every text the program keeps in its record files is stored as a
// fixed-length encoded field. The stored form is a three-digit length, the text,
// and random filler up to 252 characters, all passed through a one-to-one
// substitution of the codes 33..254. Texts here are Windows-1252 bytes.

#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

inline constexpr std::size_t kStoredFieldLength = 252;

// The stored form of `text` (0..999 bytes). Never fails.
std::string encodeField(std::string_view text);

// The text held in a stored form, or nothing when the first three characters,
// substituted back, are not a decimal number. Reads only within `stored`.
std::optional<std::string> decodeField(std::string_view stored);

} // namespace kelvaro
