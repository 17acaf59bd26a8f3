#pragma once
// Where the windows stand as the program starts: the main window near the screen's
// top left corner, the image window just right of it. Plain numbers, so that the
// program's first moments can use them before the toolkit is loaded.

namespace kelvaro {

inline constexpr int kMainWindowLeft = 24;
inline constexpr int kMainWindowTop = 24;
// The main window's client area, a fixed size; its menu bar fits within its width.
inline constexpr int kMainWindowClientWidth = 209;
inline constexpr int kMainWindowClientHeight = 373;
// Pixels between the main window's frame and the image window's.
inline constexpr int kImageWindowGap = 1;

// The image window's top left corner at start-up where windows have no frames
// (no window manager): right of the main window by the gap.
inline constexpr int kStartImageLeft = kMainWindowLeft + kMainWindowClientWidth + kImageWindowGap;
inline constexpr int kStartImageTop = kMainWindowTop;

} // namespace kelvaro
