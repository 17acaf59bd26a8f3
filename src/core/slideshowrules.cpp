/*
 * Turns settings texts into an interval and switches, and works out which list entry comes next.
 * The functions keep no state: the caller passes the selection and count each time, and an empty
 * optional means there is nowhere to go. Entries count from 0, and a selection of -1 works as none
 * selected.
 */
#include "core/slideshowrules.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kelvaro {
namespace {

// A plain decimal number with optional sign and blanks around it, as the options
// dialog stores it; no exponent, no thousands separator.
std::optional<double> parseNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign is already gone, so this refuses a second one as in "+-5", and also words such as
    // "inf" that from_chars would accept.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be used up: "5s" is no number.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

int slideIntervalMs(std::string_view seconds) {
    const auto value = parseNumber(seconds);
    if (!value || !(*value > 0))
        return kSlideFallbackMs;
    // Limited while still a double, since converting one too large for an int is undefined. "2.5"
    // becomes 2500 before the limits.
    const double ms = std::round(*value * 1000);
    if (ms < kSlideMinimumMs)
        return kSlideMinimumMs;
    if (ms > kSlideMaximumMs)
        return kSlideMaximumMs;
    return static_cast<int>(ms);
}

bool settingIsOne(std::string_view value) {
    const auto number = parseNumber(value);
    return number && *number == 1;
}

std::optional<int> nextSlide(int selected, int count, bool loop) {
    if (count <= 0)
        return std::nullopt;
    // With nothing selected, -1 leads to entry 0.
    if (selected != count - 1)
        return selected + 1;
    if (loop)
        return 0;
    return std::nullopt;
}

std::optional<int> steppedEntry(ViewStep step, int selected, int count) {
    if (count <= 0)
        return std::nullopt;
    int entry = selected;
    switch (step) {
    case ViewStep::next:
        entry = selected < 0 ? 0 : selected + 1;
        break;
    case ViewStep::previous:
        entry = selected - 1;
        break;
    case ViewStep::first:
        entry = 0;
        break;
    case ViewStep::last:
        entry = count - 1;
        break;
    }
    // Stepping past either end or onto the selected entry is no step, so "first" on entry 0 gives
    // nothing.
    if (entry < 0 || entry >= count || entry == selected)
        return std::nullopt;
    return entry;
}

std::optional<int> readAheadSlide(int previous, int selected, int count, bool showRunning,
                                  bool loop) {
    if (selected < 0 || selected >= count)
        return std::nullopt;
    std::optional<int> ahead;
    if (showRunning)
        ahead = nextSlide(selected, count, loop);
    else if (previous == selected + 1)
        ahead = selected - 1;
    else
        ahead = selected + 1;
    // A looping show of one picture leads back to the selected entry, which needs no reading
    // ahead.
    if (!ahead || *ahead < 0 || *ahead >= count || *ahead == selected)
        return std::nullopt;
    return ahead;
}

} // namespace kelvaro
