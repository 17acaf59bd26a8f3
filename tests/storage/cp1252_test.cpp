/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions: shared characters
 * convert exactly, while a character the code page lacks, or a byte that is not UTF-8, turns into
 * a question mark.
 */
#include "storage/cp1252.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(Cp1252, ConvertsBothWays) {
    // The euro case splits its literal because a hex escape takes in all hex digits that follow:
    // "\x80" and "5" written together would be read as one escape.
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"plain text", "plain text"},
        {"caf\u00e9 \u20ac5", "caf\xe9 \x80"
                              "5"},
        {"\u201cquoted\u201d \u2013 \u0178", "\x93quoted\x94 \x96 \x9f"},
        {"line\r\nbreak\ttab", "line\r\nbreak\ttab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCp1252(c.utf8), c.cp1252);
        EXPECT_EQ(fromCp1252(c.cp1252), c.utf8);
    }
}

TEST(Cp1252, CharactersItLacksBecomeQuestionMarks) {
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"\u65e5\u672c.jpg", "??.jpg"},
        {"smile \U0001F600!", "smile ?!"},      // one character, two UTF-16 units
        {"caf\u00e9 \u0416", "caf\xe9 ?"},      // the rest still converts
        {"bad \xff\xfe bytes", "bad ?? bytes"}, // not UTF-8 at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    // Codes 1 to 255 include the five that Windows-1252 leaves unassigned, such as 0x81; these
    // must come back too.
    std::string all;
    for (int code = 1; code < 256; ++code) {
        all += static_cast<char>(code);
    }
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

} // namespace
} // namespace kelvaro
