/*
 * Starts the application before each test and brings a picture folder into its file list, then
 * checks that the window shows the expected folder.
 */
#include "filesfixture.h"

#include "platform/listbox.h"
#include "support/input.h"
#include "ui/mainwindow.h"

namespace kelvaro::testing {

void FilesTest::SetUp() {
    ASSERT_TRUE(app.started);
    app.finishStartup();
}

QString FilesTest::pictureFolder(const PictureFolder& where, bool viaParent) {
    return viaParent ? where.folder(QStringLiteral("sub")) : where.path();
}

void FilesTest::showFolder(const PictureFolder& where, bool viaParent) {
    // With `viaParent`, "sub" must exist before this walk: the click needs its row, and
    // pictureFolder() runs only after it.
    app.walkTo(where.path());
    if (viaParent)
        clickRow(mainWindow().folderList(), QStringLiteral("sub"));
    ASSERT_EQ(mainWindow().currentFolder(), pictureFolder(where, viaParent));
}

ListBox& FilesTest::files() {
    return mainWindow().fileList();
}

QStringList FilesTest::listed() {
    return files().items();
}

QString FilesTest::selected() {
    return files().text();
}

} // namespace kelvaro::testing
