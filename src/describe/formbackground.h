#pragma once
// The built-in background of the describe and search windows, shown when the
// skin brings no picture of its own.

#include <QPixmap>

namespace kelvaro {

QPixmap builtinFormBackground(QSize size);

} // namespace kelvaro
