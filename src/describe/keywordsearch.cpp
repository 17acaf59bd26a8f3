/*
 * Decides whether a picture's keywords match a query and runs that test over the whole store. The
 * query lower-cases its words once when it is made; each record's keywords go through the same
 * conversion before the words are looked for in them. The store walk passes matching records to
 * the caller and lets it end the walk between records.
 */
#include "describe/keywordsearch.h"

#include "storage/descriptionstore.h"

namespace kelvaro {

namespace {

constexpr char kBlank = ' ';

// UTF-8 lead bytes of the two-byte characters Windows-1252 lower-cases.
constexpr unsigned char kLatin1Lead = 0xC3;   // U+00C0..U+00FF
constexpr unsigned char kLatinExtLead = 0xC5; // U+0140..U+017F

// Each change swaps bytes one for one, so the length read at the start stays right and the text
// can be rewritten in place.
void lowercaseInto(std::string_view utf8, std::string& out) {
    out.assign(utf8);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') {
                out[i] = static_cast<char>(c + ('a' - 'A'));
            }
            continue;
        }
        // A lead byte with nothing after it is left as it is, so the read of the next byte stays
        // inside the text.
        if (i + 1 >= n) {
            break;
        }
        const auto next = static_cast<unsigned char>(out[i + 1]);
        if (c == kLatin1Lead) {
            // À..Þ (C3 80..C3 9E) to à..þ, leaving × (C3 97).
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                // É is C3 89; adding 20 hex gives C3 A9, é.
                out[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        } else if (c == kLatinExtLead) {
            switch (next) {
            case 0x92: // Œ
            case 0xA0: // Š
            case 0xBD: // Ž
                out[i + 1] = static_cast<char>(next + 1);
                break;
            case 0xB8: // Ÿ (U+0178) to ÿ (U+00FF), two bytes both
                out[i] = static_cast<char>(kLatin1Lead);
                out[i + 1] = static_cast<char>(0xBF);
                break;
            default:
                break;
            }
            ++i;
        }
    }
}

} // namespace

std::optional<WordJoin> wordJoin(std::string_view name) {
    if (name == "and") {
        return WordJoin::both;
    }
    if (name == "or") {
        return WordJoin::either;
    }
    if (name == "not") {
        return WordJoin::firstWithoutSecond;
    }
    return std::nullopt;
}

std::string lowercase(std::string_view utf8) {
    std::string out;
    lowercaseInto(utf8, out);
    return out;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(kBlank) == std::string_view::npos;
}

// With a blank second word the join plays no part: "car" with "not" and nothing after it finds
// what "car" alone finds.
KeywordQuery::KeywordQuery(std::string_view word1, WordJoin join, std::string_view word2)
    : word1_(lowercase(word1)), word2_(lowercase(word2)), join_(join), oneWord_(isBlank(word2)) {}

bool KeywordQuery::matches(std::string_view keywords) const {
    // One buffer per thread: a search lower-cases every record's keywords.
    thread_local std::string lowered;
    lowercaseInto(keywords, lowered);
    const auto occurs = [&](const std::string& word) {
        return lowered.find(word) != std::string::npos;
    };
    const bool first = occurs(word1_);
    if (oneWord_) {
        return first;
    }
    // For "car" not "park", the keywords "red carpet" match, while "car park" does not.
    switch (join_) {
    case WordJoin::both:
        return first && occurs(word2_);
    case WordJoin::either:
        return first || occurs(word2_);
    case WordJoin::firstWithoutSecond:
        return first && !occurs(word2_);
    }
    return false;
}

void searchStore(const DescriptionStore& store, const KeywordQuery& query,
                 const std::function<void(const DescriptionRecord&)>& hit,
                 const std::function<bool()>& between) {
    store.forEachRecord([&](const DescriptionRecord& record) {
        if (query.matches(record.keywords)) {
            hit(record);
        }
        // Without a callback the walk goes on to the end of the store.
        return !between || between();
    });
}

} // namespace kelvaro
