#include "platform/picturebuffer.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace kelvaro {

#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
// Below a megapixel, much of a picture's last huge page would be waste.
constexpr qsizetype kSmallest = qsizetype(4) << 20;
// The mapping begins with its own length, for unmapping; the pixels follow at a
// cache line's distance.
constexpr std::uintptr_t kHeader = 64;

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t step) {
    return (value + step - 1) / step * step;
}

void unmap(void* mapping) {
    ::munmap(mapping, *static_cast<std::size_t*>(mapping));
}

} // namespace

QImage newPicture(QSize size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const qsizetype bytes = stride * size.height();
    if (size.isEmpty() || bytes < kSmallest)
        return QImage(size, format);

    // Mapped one huge page larger than needed, then cut to start on a huge page.
    const std::uintptr_t length = roundUp(kHeader + std::uintptr_t(bytes), kHugePage);
    void* wide = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(wide);
    const auto aligned = roundUp(start, kHugePage);
    if (aligned > start)
        ::munmap(wide, aligned - start);
    if (const auto tail = start + length + kHugePage - (aligned + length); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* mapping = reinterpret_cast<void*>(aligned);
    ::madvise(mapping, length, MADV_HUGEPAGE);
    *static_cast<std::size_t*>(mapping) = length;

    QImage picture(reinterpret_cast<uchar*>(aligned + kHeader), size.width(), size.height(), stride,
                   format, unmap, mapping);
    if (picture.isNull())
        unmap(mapping);
    return picture;
}

#else

QImage newPicture(QSize size, QImage::Format format) {
    return QImage(size, format);
}

#endif

} // namespace kelvaro
