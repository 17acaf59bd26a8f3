#pragma once
// The keyword search rule: a search word occurs in a picture's keywords when it
// stands anywhere inside them as a run of characters, both sides in lower case,
// blanks included. Two words are joined by "and", "or" or "not"; a second word
// that is blank leaves a one-word search. Texts are UTF-8 holding only what
// Windows-1252 can hold, as the description store gives them back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

class DescriptionStore;
struct DescriptionRecord;

enum class WordJoin { both, either, firstWithoutSecond }; // "and", "or", "not"

// The join named "and", "or" or "not"; nothing for any other text.
std::optional<WordJoin> wordJoin(std::string_view name);

// Lower case as Windows-1252 knows it: A-Z, the Latin letters À-Þ (not ×), and
// Š, Œ, Ž, Ÿ. Every other character stays as it is.
std::string lowercase(std::string_view utf8);

// True when the text is empty once blanks are removed from both ends.
bool isBlank(std::string_view text);

class KeywordQuery {
public:
    // The words as typed; they are lower-cased here, blanks kept.
    KeywordQuery(std::string_view word1, WordJoin join, std::string_view word2);

    bool matches(std::string_view keywords) const;

private:
    std::string word1_;
    std::string word2_;
    WordJoin join_;
    bool oneWord_;
};

// Hands every record of the store whose keywords the query matches to `hit`, in
// store order; records and files the store cannot read are passed over.
// `between`, when given, runs after every record, so that the hits found so far
// can be handed on while the search goes on; when it gives false the search
// ends there.
void searchStore(const DescriptionStore& store, const KeywordQuery& query,
                 const std::function<void(const DescriptionRecord&)>& hit,
                 const std::function<bool()>& between = {});

} // namespace kelvaro
