/*
 * Splits the skin text into items and picks out the four colours, then turns a colour's text into
 * a number on request. parseSkin stores the texts unchecked, so a bad number shows only when
 * colourValue reads it. Colours without an item in the file keep what the caller put there.
 */
#include "core/skinfile.h"

#include <array>
#include <utility>

namespace kelvaro {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Reads the content item by item, in the manner of comma-separated text input.
template <class Visit> void forEachItem(std::string_view content, Visit visit) {
    std::size_t pos = 0;
    const auto size = content.size();
    // Takes "\r\n" as one line end, so that it does not produce an extra empty item.
    const auto skipLineEnd = [&] {
        if (pos < size && content[pos] == '\r')
            ++pos;
        if (pos < size && content[pos] == '\n')
            ++pos;
    };
    while (pos < size) {
        while (pos < size && isBlank(content[pos]))
            ++pos;
        if (pos < size && content[pos] == '"') {
            // Without a closing quote the item runs to the end of the content. For "text: 1,2"
            // x,button: 5 with the quotes as shown, the items are text: 1,2 and button: 5; the x
            // is dropped.
            const auto close = content.find('"', pos + 1);
            const auto end = close == std::string_view::npos ? size : close;
            visit(content.substr(pos + 1, end - pos - 1));
            pos = end == size ? size : end + 1;
            // What follows the closing quote, up to the comma or the line's end,
            // belongs to no item.
            while (pos < size && content[pos] != ',' && !isLineEnd(content[pos]))
                ++pos;
            if (pos < size && content[pos] == ',')
                ++pos;
            else
                skipLineEnd();
            continue;
        }
        const auto start = pos;
        while (pos < size && content[pos] != ',' && !isLineEnd(content[pos]))
            ++pos;
        auto item = content.substr(start, pos - start);
        // Only unquoted items lose their trailing blanks. A bare key without a value thus loses
        // the blank its key ends in, matches nothing and leaves the colour as it was.
        while (!item.empty() && isBlank(item.back()))
            item.remove_suffix(1);
        visit(item);
        if (pos < size && content[pos] == ',')
            ++pos;
        else
            skipLineEnd();
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void parseSkin(std::string_view content, SkinColours& colours) {
    const std::array<std::pair<std::string_view, std::string*>, 4> keys{{
        {"text: ", &colours.text},
        {"formback: ", &colours.formback},
        {"formtext: ", &colours.formtext},
        {"button: ", &colours.button},
    }};
    forEachItem(content, [&](std::string_view item) {
        if (item.empty() || item.front() == ';')
            return;
        for (const auto& [key, colour] : keys) {
            // The blank after the colon is part of the key, so "text:5" is ignored. No key begins
            // with another, so an item sets one colour at most.
            if (item.starts_with(key))
                *colour = std::string(item.substr(key.size()));
        }
    });
}

std::optional<std::uint32_t> colourValue(std::string_view text) {
    constexpr std::uint64_t kLargestColour = 0xFFFFFF;
    // Blanks may stand anywhere in the number, also between "&" and "H".
    std::string digits;
    for (const char c : text) {
        if (!isBlank(c) && !isLineEnd(c))
            digits += c;
    }
    std::uint64_t value = 0;
    const bool hex =
        digits.size() >= 2 && digits[0] == '&' && (digits[1] == 'H' || digits[1] == 'h');
    const int base = hex ? 16 : 10;
    // "& H 1F" gives 31; "12F" gives 12, because F is no decimal digit and ends the number.
    for (std::size_t pos = hex ? 2 : 0; pos < digits.size(); ++pos) {
        const int digit = hexDigit(digits[pos]);
        if (digit < 0 || digit >= base)
            break;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        // Tested after each digit, so the value stays small and no length of input can overflow
        // it.
        if (value > kLargestColour)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace kelvaro
