/*
 * Parses the skin text into four colour strings and turns such a string into a number. The text is
 * cut into lines, each line into comma-separated items, and each item is matched against a fixed
 * set of prefixes. Nothing is reported as an error: unknown items are passed over and a number
 * ends at the first character that does not fit.
 */
#include "app/skinfile.h"

#include <array>

namespace kelvaro {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits one line into its items: a comma ends an item, blanks before an item are
// skipped, and an item beginning with a double quote runs to the next quote.
template <class Visit> void forEachItem(std::string_view line, Visit visit) {
    std::size_t pos = 0;
    // The test is <= so that a comma at the end of a line still yields a last, empty item; both
    // branches then move pos to size + 1, which ends the loop.
    while (pos <= line.size()) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        std::string_view item;
        if (pos < line.size() && line[pos] == '"') {
            const auto close = line.find('"', pos + 1);
            // A quote that is never closed takes the rest of the line.
            const auto end = close == std::string_view::npos ? line.size() : close;
            item = line.substr(pos + 1, end - pos - 1);
            pos = end + 1;
            // Anything after the closing quote up to the comma belongs to no item.
            const auto comma = line.find(',', std::min(pos, line.size()));
            pos = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
        } else {
            const auto comma = line.find(',', pos);
            const auto end = comma == std::string_view::npos ? line.size() : comma;
            item = line.substr(pos, end - pos);
            // Only unquoted items lose their trailing blanks; quoted ones keep theirs.
            while (!item.empty() && isBlank(item.back()))
                item.remove_suffix(1);
            pos = end + 1;
        }
        visit(item);
    }
}

} // namespace

void parseSkin(std::string_view content, SkinColours& colours) {
    const std::array<std::pair<std::string_view, std::string*>, 4> keys{{
        {"text: ", &colours.text},
        {"formback: ", &colours.formback},
        {"formtext: ", &colours.formtext},
        {"button: ", &colours.button},
    }};
    while (!content.empty()) {
        const auto newline = content.find('\n');
        auto line = content.substr(0, newline);
        content =
            newline == std::string_view::npos ? std::string_view{} : content.substr(newline + 1);
        // Lines may end in CR LF; a CR left on would become part of an unquoted value at the
        // line's end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        forEachItem(line, [&](std::string_view item) {
            if (item.empty() || item.front() == ';')
                return;
            for (const auto& [key, colour] : keys) {
                // The match is case-sensitive and includes the blank after the colon, so "text:
                // 255" stores "255". If a key comes twice, the later item wins.
                if (item.substr(0, key.size()) == key)
                    *colour = std::string(item.substr(key.size()));
            }
        });
    }
}

// Accepts hexadecimal after "&H" or plain decimal, with blanks allowed between digits: "&HFF&"
// gives 255, "1 000" gives 1000, and text without leading digits gives 0.
std::uint32_t colourValue(std::string_view text) {
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && (isBlank(text[pos]) || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    };
    skipBlanks();
    std::uint64_t value = 0;
    if (pos + 1 < text.size() && text[pos] == '&' &&
        (text[pos + 1] == 'H' || text[pos + 1] == 'h')) {
        pos += 2;
        for (; pos < text.size(); ++pos) {
            if (isBlank(text[pos]))
                continue;
            const char c = text[pos];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            // Longer input keeps its last eight hex digits.
            value = ((value << 4) | std::uint64_t(digit)) & 0xFFFFFFFFu;
        }
    } else {
        for (; pos < text.size(); ++pos) {
            if (isBlank(text[pos]))
                continue;
            const char c = text[pos];
            if (c < '0' || c > '9')
                break;
            // Decimal input stops growing at the 32-bit maximum instead of wrapping, which also
            // keeps the multiplication within 64 bits.
            value = std::min<std::uint64_t>(value * 10 + std::uint64_t(c - '0'), 0xFFFFFFFFu);
        }
    }
    return static_cast<std::uint32_t>(value & 0xFFFFFFu);
}

} // namespace kelvaro
