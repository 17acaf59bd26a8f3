#pragma once
// The program's own pictures, drawn from the SVG files built into it.

#include <QIcon>
#include <QPixmap>

namespace kelvaro {

QPixmap builtinLogo(); // 200 x 100, the splash picture and the image window's first picture
QPixmap builtinMainBackground(); // 209 x 373, the main window's background
QIcon builtinIcon();

} // namespace kelvaro
