#pragma once
// Pixel memory for large pictures. A fresh 24-megapixel picture touches 24,000
// pages of 4 KB, each a page fault the first time it is written, and in a virtual
// machine each of those is costly (about half a second for 96 MB here). Large
// pictures are therefore given whole 2 MB pages where the system offers them
// (Linux transparent huge pages): fifty faults instead of 24,000.

#include <QImage>
#include <QSize>

namespace kelvaro {

// A picture of this size and format, its pixels not yet set; null when memory
// runs out. Small pictures are ordinary QImages.
QImage newPicture(QSize size, QImage::Format format);

} // namespace kelvaro
