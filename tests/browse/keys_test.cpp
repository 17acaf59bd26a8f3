#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/mainwindow.h"

#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Enter goes into the selected folder and Backspace up one level; Enter on a
// picture in the file list opens the full-screen view.
TEST(BrowserKeys, EnterAndBackspaceWalkFoldersEnterShowsFullScreen) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto trips = pictures.folder(QStringLiteral("trips"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();

    clickRow(main.folderList(), QStringLiteral("trips"));
    pressKey(main.folderList(), Qt::Key_Return);
    EXPECT_EQ(main.pathLabel().caption(), trips);

    pressKey(main.folderList(), Qt::Key_Backspace);
    EXPECT_EQ(main.pathLabel().caption(), pictures.path());

    clickRow(main.fileList(), QStringLiteral("a.jpg"));
    pressKey(main.fileList(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(app.state().fullScreenOn());
    pressKey(*app.state().fullScreenWindow(), Qt::Key_Escape);
    EXPECT_FALSE(app.state().fullScreenOn());
    EXPECT_EQ(main.fileList().text(), QStringLiteral("a.jpg"));
}

} // namespace
} // namespace kelvaro::testing
