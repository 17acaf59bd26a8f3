#include "browse/folderbrowser.h"
#include "fixtures.h"
#include "input.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "qtprinting.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

TEST(Browser, PathChangeCascadesToTheFirstPicture) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("b.jpg"), 30, 20);
    pictures.picture(QStringLiteral("A.gif"), 50, 40);
    pictures.text(QStringLiteral("notes.txt"));
    pictures.folder(QStringLiteral("trips"));
    pictures.folder(QStringLiteral(".hidden"));
    RunningApp app;
    app.walkTo(pictures.path());

    auto& main = app.main();
    EXPECT_EQ(main.dirlist->items(), (QStringList{".", "..", "trips"}));
    EXPECT_EQ(main.dirlist->text(), QStringLiteral("."));
    EXPECT_EQ(main.filelist->items(), (QStringList{"A.gif", "b.jpg"}));
    EXPECT_EQ(main.filelist->text(), QStringLiteral("A.gif"));
    EXPECT_EQ(main.folderText(), pictures.path() + QStringLiteral("./"));
    EXPECT_EQ(app.m().image()->imgwindow->size(), QSize(52, 42));
}

TEST(Browser, PickedDriveIsListed) {
    const struct {
        const char* how;
        void (*pick)(QComboBox& drives, int index);
    } ways[] = {
        {"by mouse",
         [](QComboBox& drives, int index) { chooseInCombo(drives, drives.itemText(index)); }},
        {"by keyboard",
         [](QComboBox& drives, int index) {
             pressKey(drives, Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(drives.view()->isVisible());
             // The keys go to the window, which hands them to the open drop-down.
             auto* window = drives.window()->windowHandle();
             QTest::keyClick(window, Qt::Key_Home);
             for (int i = 0; i < index; ++i)
                 QTest::keyClick(window, Qt::Key_Down);
             QTest::keyClick(window, Qt::Key_Return);
         }},
    };
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        auto& main = app.main();
        // The last volume: another than the one shown when there are two or more.
        const int index = main.Drive1->count() - 1;
        const auto volume = main.Drive1->itemText(index);

        way.pick(*main.Drive1, index);

        EXPECT_EQ(main.Drive1->currentIndex(), index);
        EXPECT_EQ(main.filepath->caption(), volume);
        auto folders = QDir(volume).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.prepend(QStringLiteral("."));
        if (volume != QLatin1String("/"))
            folders.append(QStringLiteral(".."));
        sortForListBox(folders);
        EXPECT_EQ(main.dirlist->items(), folders);
        EXPECT_EQ(main.dirlist->text(), QStringLiteral("."));
    }
}

TEST(Browser, ListsOnlyVisiblePicturesAndPackages) {
    PictureFolder pictures;
    for (const auto* name :
         {"photo.JPG", "a.xgif", "photo.jpeg", "photo.tif", ".secret.jpg", "p.kvf"})
        pictures.text(QString::fromLatin1(name));
    RunningApp app;
    app.m().setPackageLoader([](const QString&) { return succeeded(); });
    app.walkTo(pictures.path());
    EXPECT_EQ(app.main().filelist->items(), (QStringList{"a.xgif", "p.kvf", "photo.JPG"}));
}

TEST(Browser, ClickedPictureSizesTheImageWindowToItsControl) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("vga.jpg"), 640, 480);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    const auto& image = *app.m().image();
    const auto place = image.pos();
    ASSERT_EQ(image.imgwindow->size(), QSize(32, 22));

    clickRow(*app.main().filelist, QStringLiteral("vga.jpg"));
    EXPECT_EQ(app.main().filelist->text(), QStringLiteral("vga.jpg"));
    EXPECT_EQ(image.imgwindow->size(), QSize(642, 482));
    EXPECT_EQ(image.size(), QSize(642, 482));
    EXPECT_EQ(image.imgwindow->pos(), QPoint(0, 0));
    EXPECT_EQ(image.pos(), place);
}

TEST(Browser, EmptyFolderShowsNoneAndKeepsThePicture) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto empty = pictures.folder(QStringLiteral("empty"));
    RunningApp app;
    app.walkTo(pictures.path());
    const auto shown = app.m().image()->imgwindow->size();

    app.walkTo(empty);
    EXPECT_EQ(app.main().filelist->items(), QStringList{"[none]"});
    EXPECT_EQ(app.m().image()->imgwindow->size(), shown);
    EXPECT_EQ(app.main().txtdata->caption(), QString());
}

TEST(Browser, PickedFolderIsPreviewedAndTheParentClearsTheFileList) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto trips = pictures.folder(QStringLiteral("trips"));
    writePicture(trips + QStringLiteral("sea.jpg"), 8, 8);
    writePicture(trips + QStringLiteral("bay.gif"), 12, 6);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.main();
    // Picks in turn, by a click on the folder or by a key in the list, each with
    // what the file list and the image window show after it.
    const struct {
        const char* folder;
        Qt::Key key; // Qt::Key_unknown: a click on the folder
        QStringList files;
        const char* selected;
        QSize picture;
    } picks[] = {
        {"trips", Qt::Key_unknown, {"bay.gif", "sea.jpg"}, "bay.gif", {14, 8}},
        {"..", Qt::Key_unknown, {"[none]"}, "", {14, 8}},
        {".", Qt::Key_unknown, {"a.jpg"}, "a.jpg", {32, 22}},
        {"trips", Qt::Key_unknown, {"bay.gif", "sea.jpg"}, "bay.gif", {14, 8}},
        {".", Qt::Key_Home, {"a.jpg"}, "a.jpg", {32, 22}},
        {"trips", Qt::Key_End, {"bay.gif", "sea.jpg"}, "bay.gif", {14, 8}},
        {"..", Qt::Key_Up, {"[none]"}, "", {14, 8}},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.folder);
        if (pick.key == Qt::Key_unknown)
            clickRow(*main.dirlist, QString::fromLatin1(pick.folder));
        else
            pressKey(*main.dirlist, pick.key);
        EXPECT_EQ(main.dirlist->text(), QString::fromLatin1(pick.folder));
        EXPECT_EQ(main.filepath->caption(), pictures.path());
        EXPECT_EQ(main.filelist->items(), pick.files);
        EXPECT_EQ(main.filelist->text(), QString::fromLatin1(pick.selected));
        EXPECT_EQ(app.m().image()->imgwindow->size(), pick.picture);
    }
}

TEST(Browser, SecondClickOnThePreviewedFolderKeepsTheSelection) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.jpg"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.main();
    clickRow(*main.filelist, QStringLiteral("b.jpg"));
    clickRow(*main.dirlist, QStringLiteral("."));
    EXPECT_EQ(main.filelist->text(), QStringLiteral("b.jpg"));
}

TEST(Browser, DoubleClicksWalkDownAndUp) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto trips = pictures.folder(QStringLiteral("trips"));
    writePicture(trips + QStringLiteral("sea.jpg"), 8, 8);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.main();
    const auto& image = *app.m().image()->imgwindow;

    doubleClickRow(*main.dirlist, QStringLiteral("trips"));
    EXPECT_EQ(main.filepath->caption(), trips);
    EXPECT_EQ(main.dirlist->text(), QStringLiteral("."));
    EXPECT_EQ(main.filelist->items(), QStringList{"sea.jpg"});
    EXPECT_EQ(main.filelist->text(), QStringLiteral("sea.jpg"));
    EXPECT_EQ(image.size(), QSize(10, 10));

    // A double click on "." does no more than its click.
    doubleClickRow(*main.dirlist, QStringLiteral("."));
    EXPECT_EQ(main.filepath->caption(), trips);
    EXPECT_EQ(main.filelist->text(), QStringLiteral("sea.jpg"));

    doubleClickRow(*main.dirlist, QStringLiteral(".."));
    EXPECT_EQ(main.filepath->caption(), pictures.path());
    EXPECT_EQ(main.dirlist->text(), QStringLiteral("."));
    EXPECT_EQ(main.filelist->text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(image.size(), QSize(32, 22));

    app.walkTo(QStringLiteral("/"));
    EXPECT_FALSE(main.dirlist->items().contains(QStringLiteral("..")));
}

TEST(Browser, FailureMessages) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("fake.jpg"));
    pictures.picture(QStringLiteral("real.jpg"), 20, 10);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    const auto& texts = app.doubles.messages->texts;
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.at(0),
              QStringLiteral("There was an error with this image. It will not be displayed."));

    auto& files = *app.main().filelist;
    clickRow(files, QStringLiteral("real.jpg"));
    const auto shown = app.m().image()->imgwindow->size();
    ASSERT_EQ(shown, QSize(22, 12));
    clickRow(files, QStringLiteral("fake.jpg"));
    EXPECT_EQ(app.m().image()->imgwindow->size(), shown);
    EXPECT_EQ(app.main().txtdata->caption(), QString());

    QFile::remove(pictures.file(QStringLiteral("real.jpg")));
    clickRow(files, QStringLiteral("real.jpg"));
    EXPECT_EQ(texts.last(), QStringLiteral("Error: 53 at filelist_click"));

    app.walkTo(pictures.path() + QStringLiteral("no such folder/"));
    EXPECT_EQ(texts.last(),
              QStringLiteral("There was a problem processing this image, folder or drive."));
    EXPECT_EQ(app.main().dirlist->items(), (QStringList{".", ".."}));
    EXPECT_EQ(app.main().dirlist->text(), QString());
}

TEST(Browser, SelectionShowsTheStoredDescription) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("sunset.jpg"));
    RunningApp app;
    const auto folderText = (pictures.path() + QStringLiteral("./")).toStdString();
    ASSERT_TRUE(app.m().store().write({"sunset.jpg", folderText, "Evening at the lake", "lake"}));
    app.walkTo(pictures.path());
    EXPECT_EQ(app.main().txtdata->caption(), QStringLiteral("Evening at the lake"));
}

TEST(Browser, NewSelectionResetsThePackageState) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.text(QStringLiteral("b.KVF"));
    RunningApp app;
    QStringList opened;
    app.m().setPackageLoader([&](const QString& path) {
        opened.append(path);
        app.main().kvflist->show();
        app.main().image_slideshow->setEnabled(false);
        app.main().image_edit->setEnabled(false);
        app.m().setPackageMode(true);
        return succeeded();
    });
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.main();
    clickRow(*main.filelist, QStringLiteral("b.KVF"));
    EXPECT_EQ(opened, QStringList{pictures.path() + QStringLiteral("./b.KVF")});
    app.m().setMatureOk(true);
    app.m().setPackageLogin({QStringLiteral("given"), QStringLiteral("secret")});

    clickRow(*main.filelist, QStringLiteral("a.jpg"));
    EXPECT_TRUE(main.kvflist->isHidden());
    EXPECT_TRUE(main.image_slideshow->isEnabled());
    EXPECT_TRUE(main.image_edit->isEnabled());
    EXPECT_FALSE(app.m().kvf_mode());
    EXPECT_FALSE(app.m().mature_ok());
    EXPECT_TRUE(app.m().package().kvf_login.isEmpty());
    EXPECT_TRUE(app.m().package().credentials.password.isEmpty());
}

TEST(Browser, UnreadablePackageGoesToTheFailurePath) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("p.kvf"));
    RunningApp app;
    app.m().setPackageLoader([](const QString&) -> Status {
        return Failure{10001, "cannot open"};
    });
    app.walkTo(pictures.path());
    EXPECT_EQ(app.doubles.messages->texts, QStringList{"Error: 10001 at filelist_click"});
}

TEST(Browser, CommandLineOpensThePictureKeepingItsCase) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("Sea.JPG"), 33, 22);
    pictures.picture(QStringLiteral("another.jpg"), 10, 10);
    RunningApp app(pictures.file(QStringLiteral("Sea.JPG")));
    EXPECT_EQ(app.main().filepath->caption(), pictures.path());
    EXPECT_EQ(app.main().dirlist->text(), QStringLiteral("."));
    EXPECT_EQ(app.main().filelist->text(), QStringLiteral("Sea.JPG"));
    EXPECT_EQ(app.m().image()->imgwindow->size(), QSize(35, 24));
}

TEST(Browser, CommandLineNamingNoPictureIsIgnored) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("readme.txt"));
    RunningApp app(pictures.file(QStringLiteral("readme.txt")));
    EXPECT_TRUE(app.started);
    EXPECT_EQ(app.main().filepath->caption(), app.main().Drive1->currentText());
    EXPECT_EQ(app.main().filelist->listCount(), 0);
}

TEST(Browser, InfoLabelClickWithoutAPicture) {
    RunningApp app;
    app.finishStartup();
    clickOn(*app.main().txtdata);
    EXPECT_EQ(app.main().txtdata->caption(), QStringLiteral("you must choose an image first."));
}

} // namespace
} // namespace kelvaro::testing
