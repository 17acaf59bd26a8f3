#pragma once
// The colour profile of the monitor, as the desktop publishes it on X: the
// `_ICC_PROFILE` property of the root window, which colord and KDE set from the
// monitor's calibration ("ICC Profiles in X"). Read from its first monitor.

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace kelvaro {

// The profile's bytes on the screen `screenNumber` of `connection`; empty when
// none is published.
std::vector<std::uint8_t> publishedDisplayProfile(xcb_connection_t* connection, int screenNumber);

// The same over a connection of its own to the X server that DISPLAY names;
// empty without one.
std::vector<std::uint8_t> publishedDisplayProfile();

} // namespace kelvaro
