#include "storage/codec.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>

namespace kelvaro {

namespace {

// The substitution maps the codes 33..254 onto themselves by a fixed affine
// permutation. Staying inside 33..254 means no control code, blank or 255 is
// ever an image, so every text survives a round trip. 97 is coprime to 222, and
// 101 is not a multiple of gcd(96, 222) = 6, so no code maps to itself.
// Files written with this table can only be read with it: never change it.
constexpr int kFirstCode = 33;
constexpr int kLastCode = 254;
constexpr int kDomainSize = kLastCode - kFirstCode + 1;
constexpr int kFactor = 97;
constexpr int kOffset = 101;

using Table = std::array<unsigned char, 256>;

constexpr Table makeForward() {
    Table table{};
    for (int code = 0; code < 256; ++code) {
        table[code] = static_cast<unsigned char>(code);
    }
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const int index = code - kFirstCode;
        table[code] =
            static_cast<unsigned char>(kFirstCode + (kFactor * index + kOffset) % kDomainSize);
    }
    return table;
}

constexpr Table invert(const Table& forward) {
    Table table{};
    for (int code = 0; code < 256; ++code) {
        table[forward[code]] = static_cast<unsigned char>(code);
    }
    return table;
}

constexpr Table kForward = makeForward();
constexpr Table kBackward = invert(kForward);

constexpr bool isPermutationOfDomain(const Table& forward) {
    std::array<bool, 256> seen{};
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const int image = forward[code];
        if (image < kFirstCode || image > kLastCode || seen[image] || image == code) {
            return false;
        }
        seen[image] = true;
    }
    return true;
}
static_assert(isPermutationOfDomain(kForward));

constexpr std::size_t kPrefixLength = 3;
constexpr std::size_t kMaxTextLength = 999;
constexpr int kFillerFirst = 48; // "0"
constexpr int kFillerLast = 122; // "z"
constexpr int kFillerCount = kFillerLast - kFillerFirst + 1;

std::mt19937_64& fillerSource() {
    // Nothing reads the filler back; it only has to differ between writes.
    thread_local std::mt19937_64 source{[] {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return static_cast<std::uint32_t>(device()) ^ static_cast<std::uint32_t>(now);
    }()};
    return source;
}

unsigned char substitute(char c) {
    return kForward[static_cast<unsigned char>(c)];
}
unsigned char restore(char c) {
    return kBackward[static_cast<unsigned char>(c)];
}

} // namespace

std::string encodeField(std::string_view text) {
    // A longer text's length would not fit the three-digit prefix; a record field
    // keeps far less anyway.
    if (text.size() > kMaxTextLength) {
        text = text.substr(0, kMaxTextLength);
    }
    const std::size_t n = text.size();
    std::string stored;
    stored.resize(std::max(kStoredFieldLength, n + kPrefixLength));
    stored[0] = static_cast<char>(substitute(static_cast<char>('0' + n / 100)));
    stored[1] = static_cast<char>(substitute(static_cast<char>('0' + n / 10 % 10)));
    stored[2] = static_cast<char>(substitute(static_cast<char>('0' + n % 10)));
    for (std::size_t i = 0; i < n; ++i) {
        stored[kPrefixLength + i] = static_cast<char>(substitute(text[i]));
    }
    // Eight filler characters from each draw, each byte scaled onto the filler
    // codes: a package writes six fields per picture, and a draw per character
    // cost more than everything else in making a record. The slight unevenness
    // of the scaling does not matter for filler.
    auto& source = fillerSource();
    std::uint64_t bits = 0;
    for (std::size_t i = kPrefixLength + n, drawn = 0; i < stored.size(); ++i, ++drawn) {
        if (drawn % 8 == 0) {
            bits = source();
        }
        const auto code = kFillerFirst + static_cast<int>(((bits & 0xff) * kFillerCount) >> 8);
        bits >>= 8;
        stored[i] = static_cast<char>(substitute(static_cast<char>(code)));
    }
    return stored;
}

std::optional<std::string> decodeField(std::string_view stored) {
    if (stored.size() < kPrefixLength) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < kPrefixLength; ++i) {
        const unsigned char digit = restore(stored[i]);
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        n = n * 10 + (digit - '0');
    }
    n = std::min(n, stored.size() - kPrefixLength);
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        text[i] = static_cast<char>(restore(stored[kPrefixLength + i]));
    }
    return text;
}

} // namespace kelvaro
