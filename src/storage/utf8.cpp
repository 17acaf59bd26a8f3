/*
 * Finds characters by their lead bytes alone; the text is not checked for being valid UTF-8.
 */
#include "storage/utf8.h"

#include <algorithm>

namespace kelvaro {

std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

std::optional<std::size_t> utf8StartOfLast(std::string_view text, std::size_t count) {
    // A count of 0 gives the end of the text, and a count equal to its characters gives 0.
    std::size_t start = text.size();
    for (std::size_t taken = 0; taken < count; ++taken) {
        if (start == 0) {
            return std::nullopt;
        }
        --start;
        while (start > 0 && isUtf8Continuation(text[start])) {
            --start;
        }
    }
    return start;
}

} // namespace kelvaro
