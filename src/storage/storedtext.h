#pragma once
// Texts as record fields hold them: Windows-1252 bytes, with every character
// Windows-1252 lacks written as a numeric character reference ("&#26481;"), so
// that no character is lost and no two texts share a stored form. A text
// Windows-1252 holds is stored byte for byte as it always was; only an "&" that
// would otherwise read as a reference is itself written as "&#38;".

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kelvaro {

struct StoredText {
    std::string bytes;
    bool whole = true; // false when the text was cut to the limit
};

// The stored form of UTF-8 text, at most `limit` bytes: it is cut before the
// first character (or reference) that would go beyond the limit.
StoredText toStoredText(std::string_view utf8,
                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// The UTF-8 text a stored form holds.
std::string fromStoredText(std::string_view stored);

} // namespace kelvaro
