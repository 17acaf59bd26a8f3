#include "files/printlayout.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(PrintedPictureArea, OnScreenSizeOneHundredTwipsIn) {
    // 100 twips at d dots per inch is 100 * d / 1440 dots; a pixel is 15 twips,
    // so w pixels are w * 15 * d / 1440 dots.
    const struct {
        QSize pixels;
        int dpiX;
        int dpiY;
        QRectF expected;
    } cases[] = {
        {{320, 240}, 1200, 1200, {1200.0 / 14.4, 1200.0 / 14.4, 4000, 3000}},
        {{320, 240}, 1440, 1440, {100, 100, 4800, 3600}},
        {{320, 240}, 600, 300, {600.0 / 14.4, 300.0 / 14.4, 2000, 750}},
        {{96, 1}, 96, 96, {96.0 / 14.4, 96.0 / 14.4, 96, 1}},
        {{0, 0}, 1200, 1200, {1200.0 / 14.4, 1200.0 / 14.4, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << " at "
                                        << c.dpiX << "x" << c.dpiY);
        const auto area = printedPictureArea(c.pixels, c.dpiX, c.dpiY);
        EXPECT_NEAR(area.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(area.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(area.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(area.height(), c.expected.height(), 1e-9);
    }
}

} // namespace
} // namespace kelvaro
