#include "files/printlayout.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

constexpr QSizeF kRoomy{1e6, 1e6};

TEST(PrintedPictureArea, OnScreenSizeOneHundredTwipsIn) {
    // 100 twips at d dots per inch is 100 * d / 1440 dots; a pixel is 15 twips,
    // so w pixels are w * 15 * d / 1440 dots.
    const struct {
        QSize pixels;
        int dpiX;
        int dpiY;
        QSizeF printable;
        QRectF expected;
    } cases[] = {
        {{320, 240}, 1200, 1200, kRoomy, {1200.0 / 14.4, 1200.0 / 14.4, 4000, 3000}},
        {{320, 240}, 1440, 1440, kRoomy, {100, 100, 4800, 3600}},
        {{320, 240}, 600, 300, kRoomy, {600.0 / 14.4, 300.0 / 14.4, 2000, 750}},
        {{96, 1}, 96, 96, kRoomy, {96.0 / 14.4, 96.0 / 14.4, 96, 1}},
        {{0, 0}, 1200, 1200, kRoomy, {1200.0 / 14.4, 1200.0 / 14.4, 0, 0}},
        // Exactly filling the printable area past the corner: still its own size.
        {{320, 240}, 1440, 1440, {4900, 3700}, {100, 100, 4800, 3600}},
        // Too wide: scaled to the width left, keeping proportions.
        {{320, 240}, 1440, 1440, {2500, 10000}, {100, 100, 2400, 1800}},
        // Too tall: scaled to the height left.
        {{320, 240}, 1440, 1440, {10000, 1900}, {100, 100, 2400, 1800}},
        // Too wide and too tall: the tighter side decides.
        {{6000, 4000}, 1440, 1440, {10900, 14500}, {100, 100, 10800, 7200}},
        // Unequal resolutions keep the picture's proportions on paper.
        {{400, 100},
         600,
         300,
         {1250 + 600.0 / 14.4, 10000},
         {600.0 / 14.4, 300.0 / 14.4, 1250, 156.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pixels.width() << "x" << c.pixels.height() << " at " << c.dpiX << "x"
                     << c.dpiY << " in " << c.printable.width() << "x" << c.printable.height());
        const auto area = printedPictureArea(c.pixels, c.dpiX, c.dpiY, c.printable);
        EXPECT_NEAR(area.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(area.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(area.width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(area.height(), c.expected.height(), 1e-6);
    }
}

} // namespace
} // namespace kelvaro
