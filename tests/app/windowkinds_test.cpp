#include "app/frmcontrols.h"
#include "app/module1.h"
#include "browse/imageform.h"
#include "support/fixtures.h"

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
    auto& main = app.main();
    auto& image = *app.m().image;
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

} // namespace
} // namespace kelvaro::testing
