#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A picture larger than the screen gives a window inside the screen, beside the
// main window, whose unscaled picture scrolls and can be dragged; a small picture
// after it gets the fit rule again.
TEST(LargePicture, WindowStaysOnScreenAndThePictureScrolls) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a_huge.jpg"), 3000, 2000);
    pictures.picture(QStringLiteral("b_small.jpg"), 30, 20);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& image = *app.m().image();
    const auto available = image.screen()->availableGeometry();

    ASSERT_EQ(app.main().filelist->text(), QStringLiteral("a_huge.jpg"));
    EXPECT_EQ(image.imgwindow->size(), QSize(3002, 2002)) << "never stretched";
    EXPECT_TRUE(available.contains(image.frameGeometry()));
    EXPECT_FALSE(image.frameGeometry().intersects(app.main().frameGeometry()));

    auto* view = image.findChild<QScrollArea*>(QStringLiteral("imgscroll"));
    ASSERT_NE(view, nullptr);
    auto& across = *view->horizontalScrollBar();
    auto& down = *view->verticalScrollBar();
    EXPECT_GT(across.maximum(), 0);
    EXPECT_GT(down.maximum(), 0);

    // Dragging the picture up and left shows more of its right and bottom, and is
    // no click: the full-screen view stays closed.
    dragOn(*image.imgwindow, {200, 200}, {120, 150});
    EXPECT_EQ(across.value(), 80);
    EXPECT_EQ(down.value(), 50);
    EXPECT_FALSE(app.m().fullscreen_on());

    clickRow(*app.main().filelist, QStringLiteral("b_small.jpg"));
    EXPECT_EQ(image.size(), QSize(32, 22));
    EXPECT_EQ(across.value(), 0);
}

} // namespace
} // namespace kelvaro::testing
