#pragma once
// What a private X server shows, read back through its own connection. Xlib's
// macros stay in xlook.cpp.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <vector>

struct _XDisplay;

namespace kelvaro::testing {

// The part of the screen, once everything asked of the server before is done.
QImage screenPart(_XDisplay* display, const QRect& part);

// Publishes `profile` as the monitor's colour profile, as colord does: the root
// window's _ICC_PROFILE.
void publishDisplayProfile(_XDisplay* display, const QByteArray& profile);

// Where the server shows override-redirect windows (menus, tooltips, the early
// window).
std::vector<QRect> overrideRedirectWindows(_XDisplay* display);

} // namespace kelvaro::testing
