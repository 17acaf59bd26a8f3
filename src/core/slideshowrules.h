#pragma once
// The rules of a timed slide show that need no window: how long each picture
// stays, how the loop and first-picture settings read, and which entry comes next.

#include <optional>
#include <string_view>

namespace kelvaro {

// Bounds of the time between pictures. A seconds setting that is no positive
// number (empty, text, zero, negative) gives the steady fallback rather than a
// timer firing without pause; a number is held between the two bounds.
inline constexpr int kSlideMinimumMs = 100;
inline constexpr int kSlideMaximumMs = 99'000;
inline constexpr int kSlideFallbackMs = 1'000;

// Milliseconds between pictures for the seconds setting (".5" gives 500).
int slideIntervalMs(std::string_view seconds);

// A loop or first-picture setting compared as a number with 1 ("1", " 1.0");
// text that is no number counts as 0.
bool settingIsOne(std::string_view value);

// The position a running show selects next, when `selected` of `count` entries is
// shown: the next one, or the first after the last when looping. Nothing when the
// show has reached its end.
std::optional<int> nextSlide(int selected, int count, bool loop);

// The keys of the full-screen view: the next or the previous picture, the first
// or the last.
enum class ViewStep { next, previous, first, last };

// The entry a step from `selected` of `count` entries selects; nothing where the
// list ends (a step never wraps round) or when it would stay.
std::optional<int> steppedEntry(ViewStep step, int selected, int count);

// The entry worth decoding ahead after the selection moved from `previous` to
// `selected`: during a show (`loop` as it runs) the one the next step selects;
// otherwise the next one in the direction the user is stepping. Nothing when
// there is none other than the selected one.
std::optional<int> readAheadSlide(int previous, int selected, int count, bool showRunning,
                                  bool loop);

} // namespace kelvaro
