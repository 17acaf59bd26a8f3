/*
 * Pins down how a skin's text is split into keyed items and how a colour's text becomes a number.
 * parseSkin fills a SkinColours that the caller already holds and leaves the values as texts;
 * colourValue makes the number in a separate step. That is why the word red is accepted by the
 * first and reads as 0 in the second.
 */
#include "core/skinfile.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

struct ParseCase {
    const char* content;
    SkinColours expected;
};

TEST(SkinFile, ItemsSetTheirColoursByExactKey) {
    // A comma or line break ends an item unless it stands inside quotes, so a bare "255, 0, 0"
    // leaves 255 while the quoted one is kept whole. The key needs its exact case and the blank
    // after the colon, and the last item for a key wins.
    const ParseCase cases[] = {
        {"text: &HFF0000", {"&HFF0000", "", "", ""}},
        {"Text: &HFF0000", {}},
        {"text:&HFF0000", {}},
        {"text: 255, 0, 0", {"255", "", "", ""}},
        {"text: red", {"red", "", "", ""}},
        {"    text: &H00FFFF", {"&H00FFFF", "", "", ""}},
        {"\ttext: 7   ", {"7", "", "", ""}},
        {"; text: 255", {}},
        {"  ;text: 1\nbutton: 2", {"", "", "", "2"}},
        {"x text: 1", {}},
        {"\"text: 255, 0, 0\"", {"255, 0, 0", "", "", ""}},
        {"\"text: 5\" rest, button: 6", {"5", "", "", "6"}},
        {"\"text: 1\nbutton: 2\"", {"1\nbutton: 2", "", "", ""}},
        {"\"text: 9", {"9", "", "", ""}},
        {"text: 1\ntext: 2", {"2", "", "", ""}},
        {"text: 1,text: 2", {"2", "", "", ""}},
        {"formback: 1, formtext: 2\r\nbutton: 3\r\n", {"", "1", "2", "3"}},
        {"button: &H808080", {"", "", "", "&H808080"}},
        {"; dark skin\ntext: &H00FFFF\nformback: &H404040\nformtext: &HFFFFFF\nbutton: &H808080\n",
         {"&H00FFFF", "&H404040", "&HFFFFFF", "&H808080"}},
        {"", {}},
        {"\n\n,,\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Made anew for each case, because parseSkin keeps colours it finds no item for and an
        // earlier case's value would show up here.
        SkinColours colours;
        parseSkin(c.content, colours);
        EXPECT_EQ(colours.text, c.expected.text);
        EXPECT_EQ(colours.formback, c.expected.formback);
        EXPECT_EQ(colours.formtext, c.expected.formtext);
        EXPECT_EQ(colours.button, c.expected.button);
    }
}

TEST(SkinFile, ColoursAFileDoesNotSetAreKept) {
    SkinColours colours{"1", "2", "3", "4"};
    parseSkin("button: 5\n; text: 6", colours);
    EXPECT_EQ(colours.text, "1");
    EXPECT_EQ(colours.formback, "2");
    EXPECT_EQ(colours.formtext, "3");
    EXPECT_EQ(colours.button, "5");
}

TEST(SkinFile, ColourValueReadsTheLeadingNumber) {
    // Blanks between digits are skipped and the first other character ends the number. Without
    // digits the result is 0, but above 0xFFFFFF there is none: 16777215 passes and 16777216 gives
    // nullopt.
    const struct {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"&HFF0000", 0xFF0000u}, // blue: the third byte
        {"255", 255u},
        {"&H00FFFF", 0x00FFFFu},
        {"&hff", 0xFFu},
        {"red", 0u},
        {"", 0u},
        {"&H", 0u},
        {"  12 34", 1234u},
        {"&H 40 40", 0x4040u},
        {"12abc", 12u},
        {"&HFFG1", 0xFFu},
        {"&H80, 0", 0x80u},
        {"0016777215", 0xFFFFFFu},
        {"16777216", std::nullopt},
        {"&H1000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colourValue(c.text), c.value);
    }
}

} // namespace
} // namespace kelvaro
