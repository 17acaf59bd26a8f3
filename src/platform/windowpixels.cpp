#include "platform/windowpixels.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelvaro {

void prepareWindowPixels(QWidget& window) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isWindow())
        return;
    // Wayland's backing store gets its buffer from the compositor at the first
    // paint, and has none to hand out before.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    auto* store = window.backingStore();
    if (!store)
        return;
    if (store->size() != window.size())
        store->resize(window.size());
    auto* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto& pixels = *static_cast<const QImage*>(device);
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.constBits()) / page * page;
    const auto end =
        reinterpret_cast<std::uintptr_t>(pixels.constBits()) + std::uintptr_t(pixels.sizeInBytes());
    // Older kernels refuse the advice; the pages then fault in as they are painted.
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(window);
#endif
}

} // namespace kelvaro
