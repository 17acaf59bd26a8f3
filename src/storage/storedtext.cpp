/*
 * Converts text between UTF-8 and the one-byte stored form. Encoding first builds a plain form,
 * then a second pass escapes ampersands and applies the limit. Both directions share one code page
 * table and referenceAt, so what the encoder escapes is what the decoder reads as a reference; a
 * change to either alone would break the round trip. ASCII without "&" is the same in both forms
 * and skips the work.
 */
#include "storage/storedtext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace kelvaro {

namespace {

constexpr char32_t kAmpersand = U'&';
constexpr std::size_t kMostDigits = 7; // enough for U+10FFFF

// Windows-1252 as a table, read once from the system's converter: the character
// of every byte, and the byte of every character it holds.
struct CodePage {
    std::array<char32_t, 256> characterOf{};
    std::unordered_map<char32_t, unsigned char> byteOf;

    CodePage() {
        QStringDecoder decoder("windows-1252");
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            const QString text = decoder.decode(QByteArrayView(&one, 1));
            const auto codes = text.toUcs4();
            // A byte that does not decode to exactly one character stands for its own number, so
            // every byte has an entry.
            characterOf[byte] = codes.size() == 1 ? codes.front() : char32_t(byte);
            byteOf.emplace(characterOf[byte], static_cast<unsigned char>(byte));
        }
    }
};

const CodePage& codePage() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CodePage table;
    return table;
}

bool isAsciiWithoutAmpersand(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '&'; });
}

// The character a reference at the start of `text` stands for, and its length,
// when it is one the encoder writes: "&" itself or a character Windows-1252
// lacks, in decimal without leading zeros. Anything else is plain text.
std::optional<std::pair<char32_t, std::size_t>> referenceAt(std::string_view text) {
    if (text.size() < 4 || text[0] != '&' || text[1] != '#' || text[2] == '0') {
        return std::nullopt;
    }
    char32_t value = 0;
    std::size_t at = 2;
    // Stopping at seven digits keeps value at or below 9999999, so it cannot overflow; an eighth
    // digit then stands where ";" must be and the text is refused.
    while (at < text.size() && at - 2 < kMostDigits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + char32_t(text[at] - '0');
        ++at;
    }
    if (at == 2 || at >= text.size() || text[at] != ';') {
        return std::nullopt;
    }
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    // "&#26481;" passes and gives length 8. "&#65;" is refused because the table has a byte for
    // "A", so it stays five plain characters. "&" has a byte too and needs its own exception.
    if (value != kAmpersand && (!scalar || codePage().byteOf.contains(value))) {
        return std::nullopt;
    }
    return std::pair{value, at + 1};
}

std::string reference(char32_t code) {
    return "&#" + std::to_string(static_cast<std::uint32_t>(code)) + ";";
}

// Expects a code point that is no surrogate and does not check it. 26481 (0x6771) takes the
// three-byte branch and gives E6 9D B1.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

StoredText toStoredText(std::string_view utf8, std::size_t limit) {
    if (isAsciiWithoutAmpersand(utf8)) {
        if (utf8.size() <= limit) {
            return {std::string(utf8), true};
        }
        // Each byte is a whole character here, so a cut at any byte is clean.
        return {std::string(utf8.substr(0, limit)), false};
    }
    const auto codes = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    const auto& table = codePage();
    // The plain form first, so that an "&" can be judged by what follows it there.
    std::string plain;
    std::vector<std::size_t> startOf; // where each character's plain form begins
    for (const char32_t code : codes) {
        startOf.push_back(plain.size());
        if (const auto byte = table.byteOf.find(code); byte != table.byteOf.end()) {
            plain += static_cast<char>(byte->second);
        } else {
            plain += reference(code);
        }
    }
    StoredText stored;
    const auto count = static_cast<std::size_t>(codes.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string unit;
        // The typed text "&#38;" becomes "&#38;#38;", which decodes back to "&#38;". The test
        // looks at the uncut plain form, so the limit has no say in what is escaped.
        if (codes[i] == kAmpersand &&
            referenceAt(std::string_view(plain).substr(startOf[i])).has_value()) {
            unit = reference(kAmpersand);
        } else {
            const std::size_t end = i + 1 < count ? startOf[i + 1] : plain.size();
            unit = plain.substr(startOf[i], end - startOf[i]);
        }
        // A unit goes in whole or not at all. With a limit of 9, "ab" followed by U+6771 needs 2 +
        // 8 bytes and is stored as "ab". Stopping here, not skipping, keeps the result a prefix of
        // the text.
        if (stored.bytes.size() + unit.size() > limit) {
            stored.whole = false;
            break;
        }
        stored.bytes += unit;
    }
    return stored;
}

std::string fromStoredText(std::string_view stored) {
    if (isAsciiWithoutAmpersand(stored)) {
        return std::string(stored);
    }
    const auto& table = codePage();
    std::string text;
    text.reserve(stored.size());
    for (std::size_t at = 0; at < stored.size();) {
        if (const auto found = referenceAt(stored.substr(at))) {
            appendUtf8(text, found->first);
            // Steps over the whole reference, so a decoded "&" is never read again as the start of
            // another one.
            at += found->second;
        } else {
            appendUtf8(text, table.characterOf[static_cast<unsigned char>(stored[at])]);
            ++at;
        }
    }
    return text;
}

} // namespace kelvaro
