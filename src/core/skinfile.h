#pragma once
// The skin file custom/custom.txt: four colours, read item by item like
// comma-separated text. A plain rule of the core, without windows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

struct SkinColours {
    std::string text;     // "text: "
    std::string formback; // "formback: "
    std::string formtext; // "formtext: "
    std::string button;   // "button: "
};

// Applies every item of the skin file's content to `colours`. Items are read as
// comma-separated text: a line ends an item, so does a comma; blanks before an
// item are skipped; an item that begins with a double quote runs to the next
// double quote (also across lines), without the quotes. An item beginning with
// one of the keys, compared exactly, sets that colour to the rest of the item;
// comments (";") and other items are ignored; the later item of a key wins.
void parseSkin(std::string_view content, SkinColours& colours);

// The colour a skin text gives: the number at its start, read as the toolkit's
// numeric parser reads a leading number (blanks ignored, decimal digits or "&H"
// and hex digits, stopping at the first character that cannot belong; 0 without
// a number). Red is the lowest byte, blue the third. Nothing when the number is
// larger than any colour (above &HFFFFFF): such a value is refused, not cut.
std::optional<std::uint32_t> colourValue(std::string_view text);

} // namespace kelvaro
