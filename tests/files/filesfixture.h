#pragma once
// The running application with a folder of pictures shown in its file list.

#include "support/fixtures.h"
#include "support/qtprinting.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace kelvaro {
class ListBox;
}

namespace kelvaro::testing {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The folder the pictures go in: `where` itself, or its subfolder "sub/"
    // when `viaParent`.
    static QString pictureFolder(const PictureFolder& where, bool viaParent);
    // Shows that folder in the file list: by walking to it, so that "." is the
    // selected folder entry, or by walking to its parent and clicking "sub".
    void showFolder(const PictureFolder& where, bool viaParent);

    MainWindow& mainWindow() { return app.mainWindow(); }
    ListBox& files();
    QStringList listed();
    QString selected();

    RunningApp app;
    PictureFolder pics;
};

} // namespace kelvaro::testing
