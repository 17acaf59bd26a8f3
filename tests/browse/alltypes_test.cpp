/*
 * Runs the program twice over one folder of mixed files and compares the file list with the menu
 * item off and on. The first run switches the item on and ends; the second has to find it still
 * on, then switches it off. The runs share only the folder and the saved choice, so their order
 * matters.
 */
#include "fixtures.h"
#include "input.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QImageReader>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// The Image menu's item widens the file list to every type read here, keeps the
// choice for the next start, and narrows it again.
TEST(AllPictureTypes, MenuItemWidensTheFileListAndIsKeptPerUser) {
    // WebP and TIFF come from Qt plugins that an installation may lack; stopping here keeps that
    // apart from a wrong list.
    for (const char* format : {"png", "webp", "tiff"})
        ASSERT_TRUE(QImageReader::supportedImageFormats().contains(format)) << format;
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    // The upper-case suffix checks that matching ignores case.
    pictures.picture(QStringLiteral("b.PNG"), 40, 30);
    pictures.picture(QStringLiteral("c.webp"), 50, 40);
    pictures.picture(QStringLiteral("d.tif"), 20, 10);
    pictures.picture(QStringLiteral("e.jpeg"), 24, 12);
    pictures.picture(QStringLiteral("f.gif"), 10, 10);
    pictures.text(QStringLiteral("g.kvf"));
    pictures.text(QStringLiteral("notes.txt"));
    // A bare "png" has no suffix, so it belongs in neither list, like notes.txt.
    pictures.text(QStringLiteral("png"));
    const QStringList own{"a.jpg", "e.jpeg", "f.gif", "g.kvf"};
    const QStringList all{"a.jpg", "b.PNG", "c.webp", "d.tif", "e.jpeg", "f.gif", "g.kvf"};
    {
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        auto& main = app.mainWindow();
        EXPECT_FALSE(main.menuItem(MenuItem::allTypes).isChecked());
        EXPECT_EQ(main.fileList().items(), own);

        chooseMenuItem(main.menuItem(MenuItem::allTypes));
        EXPECT_TRUE(main.menuItem(MenuItem::allTypes).isChecked());
        EXPECT_EQ(main.fileList().items(), all);
        EXPECT_EQ(main.fileList().text(), QStringLiteral("a.jpg")) << "the pick stays";

        clickRow(main.fileList(), QStringLiteral("c.webp"));
        // The label is 2 pixels larger than the picture each way: 50 x 40 gives 52 x 42.
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(52, 42));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    }
    {
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        auto& main = app.mainWindow();
        EXPECT_TRUE(main.menuItem(MenuItem::allTypes).isChecked()) << "kept for the next start";
        EXPECT_EQ(main.fileList().items(), all);

        // Picks a file that narrowing removes, so the pick has to move.
        clickRow(main.fileList(), QStringLiteral("d.tif"));
        // This also leaves the saved choice off again, as the first run expects to find it.
        chooseMenuItem(main.menuItem(MenuItem::allTypes));
        EXPECT_FALSE(main.menuItem(MenuItem::allTypes).isChecked());
        EXPECT_EQ(main.fileList().items(), own);
        EXPECT_EQ(main.fileList().text(), QStringLiteral("a.jpg"))
            << "a pick no longer listed gives way to the first entry";
    }
}

} // namespace
} // namespace kelvaro::testing
