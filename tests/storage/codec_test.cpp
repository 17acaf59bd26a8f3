/*
 * Pins down the stored form of a text field: three length digits, the text, then random filler up
 * to 252 characters, all passed through a byte substitution. The tests hold no copy of the
 * substitution table; observedTable reads it off an encoded text, and substituted applies it to
 * build the expected bytes and the broken inputs. The remaining tests check lengths, filler and
 * round trips, and that decoding returns no value when the number in front cannot be read.
 */
#include "storage/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

namespace kelvaro {
namespace {

// Length digits in front of the text, so character i of a text is stored at kPrefix + i.
constexpr std::size_t kPrefix = 3;

// The substitution as the encoder applies it, read off a text without filler that
// holds every code from 1 to 255.
std::array<unsigned char, 256> observedTable() {
    // The 255 characters exceed the 249 that fit without growing the field, so no filler follows.
    // Code 1 is stored at index 3, hence the "- 1" below; code 0 is not in the text and its entry
    // stays 0.
    std::string all;
    for (int code = 1; code < 256; ++code) {
        all += static_cast<char>(code);
    }
    const std::string stored = encodeField(all);
    std::array<unsigned char, 256> table{};
    for (int code = 1; code < 256; ++code) {
        table[code] = static_cast<unsigned char>(stored[kPrefix + code - 1]);
    }
    return table;
}

std::string substituted(std::string_view text) {
    // Built on the first call and kept, so later calls do not encode the whole code range again.
    static const auto table = observedTable();
    std::string result;
    for (char c : text) {
        result += static_cast<char>(table[static_cast<unsigned char>(c)]);
    }
    return result;
}

TEST(Codec, TableIsAPermutationOfTheCodes33To254) {
    const auto table = observedTable();
    std::set<int> images;
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        const int image = table[code];
        if (code >= 33 && code <= 254) {
            EXPECT_GE(image, 33);
            EXPECT_LE(image, 254);
            images.insert(image);
        } else {
            EXPECT_EQ(image, code) << "codes outside the domain pass unchanged";
        }
    }
    // The range 33 to 254 has 254 - 33 + 1 = 222 codes. With all images inside it, 222 different
    // ones mean that no two codes share an image, which decoding depends on.
    EXPECT_EQ(images.size(), 222u);
}

TEST(Codec, StoredLengthsAndRoundTrip) {
    // Up to 249 characters the filler makes up 3 + 249 = 252; beyond that the stored form grows
    // with the text, as in 3 + 250 = 253.
    const struct {
        std::size_t length;
        std::size_t stored;
    } cases[] = {{0, 252}, {1, 252}, {248, 252}, {249, 252}, {250, 253}, {251, 254}, {300, 303}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'k');
        const std::string stored = encodeField(text);
        EXPECT_EQ(stored.size(), c.stored);
        EXPECT_EQ(decodeField(stored), text);
        // Cut to a record field's 254 characters, at most 251 characters survive.
        EXPECT_EQ(decodeField(std::string_view(stored).substr(0, 254)),
                  text.substr(0, std::min<std::size_t>(c.length, 251)));
    }
}

TEST(Codec, PrefixIsTheLengthInThreeDigits) {
    const struct {
        std::size_t length;
        const char* digits;
    } cases[] = {{0, "000"}, {7, "007"}, {42, "042"}, {100, "100"}, {250, "250"}, {999, "999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string stored = encodeField(std::string(c.length, 'a'));
        EXPECT_EQ(stored.substr(0, kPrefix), substituted(c.digits));
        EXPECT_EQ(stored.substr(kPrefix, c.length), substituted(std::string(c.length, 'a')));
    }
}

// Filler is substituted like the text, so the stored bytes are compared with the images of codes
// 48 to 122 and not with the codes themselves.
TEST(Codec, FillerIsDrawnFromZeroToLowerZ) {
    std::set<char> fillerImages;
    for (int code = 48; code <= 122; ++code) {
        fillerImages.insert(substituted(std::string(1, static_cast<char>(code)))[0]);
    }
    std::set<char> seen;
    for (int round = 0; round < 20; ++round) {
        const std::string stored = encodeField("");
        for (std::size_t i = kPrefix; i < stored.size(); ++i) {
            ASSERT_TRUE(fillerImages.count(stored[i])) << "position " << i;
            seen.insert(stored[i]);
        }
    }
    // 20 x 249 draws from 75 codes: every one of them turns up.
    EXPECT_EQ(seen.size(), fillerImages.size());
}

TEST(Codec, EncodingTwiceDiffersOnlyInTheFiller) {
    const std::string text = "a sunset at sea";
    const std::string first = encodeField(text);
    const std::string second = encodeField(text);
    // The text has 15 characters, which leaves 249 - 15 = 234 random ones, so two equal results
    // are practically impossible.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, kPrefix + text.size()), second.substr(0, kPrefix + text.size()));
    EXPECT_EQ(decodeField(second), text);
}

TEST(Codec, BlanksAndLineBreaksPassUnchanged) {
    const std::string text = " two\twords \r\nand more ";
    const std::string stored = encodeField(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            EXPECT_EQ(stored[kPrefix + i], c) << "position " << i;
        }
    }
    // The text starts with a blank, but the field starts with the substituted "0" of "022", and
    // the image of a digit lies between 33 and 254.
    EXPECT_NE(stored.front(), ' ');
    EXPECT_EQ(decodeField(stored), text);
}

TEST(Codec, EveryByteValueRoundTrips) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::string text = "x" + std::string(1, static_cast<char>(code)) + "y";
        EXPECT_EQ(decodeField(encodeField(text)), text);
    }
    // The fixed seed makes a failure repeatable. Lengths stop at 999, the largest number three
    // digits can hold.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 999);
    for (int round = 0; round < 200; ++round) {
        std::string text(length(random), '\0');
        for (char& c : text) {
            c = static_cast<char>(byte(random));
        }
        ASSERT_EQ(decodeField(encodeField(text)), text);
    }
}

TEST(Codec, DecodingFailsWithoutANumberInFront) {
    // These cover too few digits, a letter or a sign among them, blank and zero-filled fields, and
    // plain digits that were not substituted. The result must be no value at all, as an empty
    // string would pass for a stored empty text.
    const std::string cases[] = {
        "",
        substituted("1"),
        substituted("12"),
        substituted("1a2") + substituted("text"),
        substituted("-12") + substituted("text"),
        std::string(252, ' '),
        std::string(254, '\0'),
        "042" + std::string(249, 'q'), // not substituted
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(decodeField(stored), std::nullopt);
    }
}

TEST(Codec, DecodingStopsAtTheEndOfItsInput) {
    const std::string text(100, 'w');
    const std::string stored = encodeField(text);
    // A view into a longer buffer: the decoder must not look behind its end.
    EXPECT_EQ(decodeField(std::string_view(stored).substr(0, 10)), std::string(7, 'w'));
    // The number itself is complete here, so this is an empty text and not a failed decode.
    EXPECT_EQ(decodeField(std::string_view(stored).substr(0, 3)), std::string());
}

} // namespace
} // namespace kelvaro
