#include "app/splashwindow.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/appstate.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// The image window stands beside the main window, the tops of their frames
// aligned; it belongs to the main window and goes and comes back with it.
TEST(WindowKinds, TheImageWindowBelongsToTheMainWindow) {
    RunningApp app;
    app.finishStartup();
    auto& main = app.mainWindow();
    auto& image = *app.state().imageWindow();
    ASSERT_TRUE(image.isVisible());
    EXPECT_EQ(image.frameGeometry().top(), main.frameGeometry().top());
    EXPECT_EQ(image.frameGeometry().left(), main.frameGeometry().right() + 2);
    ASSERT_NE(image.windowHandle(), nullptr);
    EXPECT_EQ(image.windowHandle()->transientParent(), main.windowHandle());

    // The window manager's minimise button stands for the person here.
    main.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !image.isVisible(); }, 1000));
    main.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return image.isVisible(); }, 1000));
}

// Esc closes the About box and the manual; the splash of start-up stays for its
// ticks whatever is pressed.
TEST(WindowKinds, EscClosesTheAboutBoxAndTheManual) {
    {
        RunningApp app;
        auto* splash = shownWindow<SplashWindow>();
        ASSERT_NE(splash, nullptr);
        pressKey(*splash, Qt::Key_Escape);
        EXPECT_TRUE(splash->isVisible()) << "Esc ended the start-up splash";
        app.finishStartup();
    }
    RunningApp app;
    app.finishStartup();
    struct Case {
        const char* window;
        QKeySequence opens;
    };
    const Case cases[] = {{"frmSplash", QKeySequence(Qt::CTRL | Qt::Key_F1)},
                          {"helpwindow", QKeySequence(Qt::Key_F1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        pressShortcut(app.mainWindow(), c.opens);
        auto* window = shownWindow(c.window);
        ASSERT_NE(window, nullptr);
        pressKey(*window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
} // namespace kelvaro::testing
