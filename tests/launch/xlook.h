#pragma once
// What a private X server shows, read back through its own connection. Xlib's
// macros stay in xlook.cpp.

#include <QImage>
#include <QRect>

struct _XDisplay;

namespace kelvaro::testing {

// The part of the screen, once everything asked of the server before is done.
QImage screenPart(_XDisplay* display, const QRect& part);

// How many override-redirect windows `width` pixels wide the server shows.
int overrideRedirectWindows(_XDisplay* display, int width);

} // namespace kelvaro::testing
