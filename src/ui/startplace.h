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

// The widths of a window manager's frame around a window, in pixels.
struct FrameWidths {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct Shift {
    int across = 0;
    int down = 0;
};

// How far the image window's client area stands from (kStartImageLeft,
// kStartImageTop) once a window manager frames the two windows so: the main
// window's frame stands at the start place, and the image window's frame just
// right of it, the tops of the frames aligned.
constexpr Shift startImageShift(FrameWidths mainFrame, FrameWidths imageFrame) {
    return {mainFrame.left + mainFrame.right + imageFrame.left, imageFrame.top};
}

} // namespace kelvaro
