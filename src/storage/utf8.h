#pragma once
// Counting and cutting UTF-8 text by characters, never inside one.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvaro {

// A byte that continues a character begun before it.
constexpr bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The characters (not bytes) of the text.
std::size_t utf8Length(std::string_view text);

// The byte position where the last `count` characters of the text begin, or
// nothing when it has fewer.
std::optional<std::size_t> utf8StartOfLast(std::string_view text, std::size_t count);

} // namespace kelvaro
