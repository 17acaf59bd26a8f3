/*
 * Checks the conversion between text and its stored form, in which Windows-1252 characters take
 * one byte and others become decimal references such as "&#26481;". The conversion must be
 * reversible, leave existing Windows text unchanged byte for byte, and respect a length limit
 * without splitting a character.
 */
#include "storage/cp1252.h"
#include "storage/storedtext.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvaro {
namespace {

TEST(StoredText, EveryTextComesBackAndNoTwoShareAStoredForm) {
    const struct {
        std::string text;
        std::string stored;
    } cases[] = {
        {"sunset", "sunset"},
        {"caf\u00e9 \u20ac", "caf\xe9 \x80"},
        {"\u6771\u4eac", "&#26481;&#20140;"},
        {"\u5927\u962a", "&#22823;&#38442;"},
        {"\U0001F600", "&#128512;"},
        {"e\u0301", "e&#769;"},
        {"\u00e9", "\xe9"},
        {"a & b", "a & b"},
        {"&", "&"},
        // Typed literally: a reference to a Windows-1252 character is not one the
        // store writes, so it stays as it is; one the store writes gets its "&"
        // written as a reference itself.
        {"&#65;", "&#65;"},
        {"&#26481;", "&#38;#26481;"},
        {"&#38;", "&#38;#38;"},
        {"&&#38;", "&&#38;#38;"},
        {"&#038;", "&#038;"},
        {"&#26481", "&#26481"},
        {"&\u6771", "&&#26481;"},
        {"?", "?"},
    };
    // insert() reports false for a form already present, which would mean that two texts could not
    // be told apart on reading.
    std::set<std::string> forms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const StoredText stored = toStoredText(c.text);
        EXPECT_TRUE(stored.whole);
        EXPECT_EQ(stored.bytes, c.stored);
        // Reading must not decode its own output again: "&#38;#26481;" turns into "&#26481;" and
        // has to stay that.
        EXPECT_EQ(fromStoredText(stored.bytes), c.text);
        EXPECT_TRUE(forms.insert(stored.bytes).second) << "stored form shared";
    }
}

TEST(StoredText, WindowsTextIsStoredAndReadAsBefore) {
    std::string all;
    for (int code = 1; code < 256; ++code) {
        all += static_cast<char>(code);
    }
    // 0x81 and 0x8d have no character assigned in Windows-1252, yet must survive the round trip
    // like the rest.
    const std::string samples[] = {all, "caf\xe9", "&#65; &amp; &#x41;", "\x80\x81\x8d\xff"};
    for (const auto& cp1252 : samples) {
        SCOPED_TRACE(cp1252);
        EXPECT_EQ(toStoredText(fromCp1252(cp1252)).bytes, cp1252);
        EXPECT_EQ(fromStoredText(cp1252), fromCp1252(cp1252));
    }
}

// A reference goes in whole or not at all: "ab" plus the 8 characters of "&#26481;" needs 10, so a
// limit of 9 leaves "ab". In the last case the typed "&" takes 5 characters as "&#38;", and "#26"
// fills the remaining 3.
TEST(StoredText, CutsBeforeACharacterThatWouldPassTheLimit) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string stored;
        bool whole;
    } cases[] = {
        {"abcdef", 4, "abcd", false},
        {"ab\u6771", 9, "ab", false},
        {"ab\u6771", 10, "ab&#26481;", true},
        {"&#26481;", 8, "&#38;#26", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto stored = toStoredText(c.text, c.limit);
        EXPECT_EQ(stored.bytes, c.stored);
        EXPECT_EQ(stored.whole, c.whole);
    }
}

} // namespace
} // namespace kelvaro
