#include "platform/label.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A click on the picture opens the view over the whole screen of the main window,
// the picture centred; a click or Esc leaves it.
TEST(FullScreenView, CoversTheScreenAndClosesByClickOrEsc) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 40, 30, QColor(0, 200, 0));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& view = *app.m().fullscreen();
    const auto screen = app.main().screen()->geometry();

    const std::function<void()> leave[] = {
        [&] { clickOn(view); },
        [&] { pressKey(view, Qt::Key_Escape); },
    };
    for (const auto& way : leave) {
        clickOn(*app.m().image()->imgwindow);
        ASSERT_TRUE(view.isVisible());
        EXPECT_TRUE(app.m().fullscreen_on());
        EXPECT_EQ(view.geometry(), screen);
        const auto shown = view.grab().toImage();
        EXPECT_EQ(shown.pixelColor(screen.width() / 2, screen.height() / 2), QColor(0, 200, 0));
        EXPECT_NE(shown.pixelColor(screen.width() / 2 - 30, screen.height() / 2), QColor(0, 200, 0))
            << "the picture keeps its own size";
        EXPECT_FALSE(app.main().isEnabled());

        way();
        EXPECT_FALSE(view.isVisible());
        EXPECT_FALSE(app.m().fullscreen_on());
        EXPECT_TRUE(app.main().isEnabled());
        EXPECT_TRUE(app.m().image()->isEnabled());
    }
}

} // namespace
} // namespace kelvaro::testing
