#pragma once
// The one font of the program's windows and menus.

#include <QFont>

namespace kelvaro {

// The windows place their controls at fixed pixel positions laid out for an
// 8-point dialog font at 96 dots per inch, that is 11 pixels. The font is set in
// pixels, so that it keeps its size against the controls at any font DPI and
// grows with them where the desktop scales the windows (125 %, 150 %).
// Liberation Sans has Arial's widths, the narrowest of the common free faces;
// fonts-liberation2 brings it.
QFont dialogFont();

// Makes it the application's font; called before any window is made.
void useDialogFont();

} // namespace kelvaro
