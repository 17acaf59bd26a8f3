/*
 * Checks that prepareWindowPixels() gives a created but still hidden window a full-size backing
 * store whose pages are already in memory, that painting still works afterwards, and that a window
 * not yet created stays that way.
 */
#include "platform/windowpixels.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kelvaro {
namespace {

class RedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// How many of the pages under these pixels are in memory.
std::size_t residentPages(const QImage& pixels, std::size_t& pages) {
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // mincore() accepts only a page-aligned address, so the start is rounded down: with 4096-byte
    // pages, pixels at address 8200 are counted from 8192.
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.constBits()) / page * page;
    const auto end =
        reinterpret_cast<std::uintptr_t>(pixels.constBits()) + std::uintptr_t(pixels.sizeInBytes());
    pages = (end - start + page - 1) / page;
    std::vector<unsigned char> resident(pages);
    // A failed query returns 0 with pages already set, so the caller's comparison of the two
    // fails.
    if (::mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (const auto flags : resident)
        count += flags & 1;
    return count;
}

TEST(WindowPixels, BackingStoreIsSizedAndInMemoryBeforeTheFirstPaintAndStillPaints) {
    RedWindow window;
    window.resize(1500, 1000);
    // Asking for the id creates the native window without showing it; the test below omits this
    // call.
    window.winId();
    prepareWindowPixels(window);
    auto* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->size(), window.size());
    auto* device = store->paintDevice();
    ASSERT_EQ(device->devType(), QInternal::Image);
    std::size_t pages = 0;
    EXPECT_EQ(residentPages(*static_cast<const QImage*>(device), pages), pages);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shown.size(), window.size());
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    // The far corner shows that the paint covered the whole store.
    EXPECT_EQ(shown.pixel(1499, 999), qRgb(255, 0, 0));
}

TEST(WindowPixels, WindowNotYetCreatedIsLeftAlone) {
    RedWindow window;
    window.resize(300, 200);
    prepareWindowPixels(window);
    EXPECT_FALSE(window.testAttribute(Qt::WA_WState_Created));
}

} // namespace
} // namespace kelvaro
