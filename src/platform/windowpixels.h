#pragma once
// The pixels a window is painted into (its backing store), made ready before the
// first paint. On X11 they are shared memory the display server reads, and every
// page of it faults the first time it is written: for a window of 2 megapixels,
// about 1,900 faults, 25 ms of the first paint in a virtual machine. Asked for
// in one go, the pages come in a few milliseconds.

class QWidget;

namespace kelvaro {

// Sizes the window's backing store to the window and brings its pages in. Does
// nothing for a window not yet created, or where the system cannot do it.
void prepareWindowPixels(QWidget& window);

} // namespace kelvaro
