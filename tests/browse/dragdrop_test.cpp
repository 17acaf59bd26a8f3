/*
 * Checks dragging in both directions: files and folders dropped on the main window, and a file
 * list entry dragged out. Drops are sent to the window as the events a desktop would deliver, an
 * enter followed by a drop. For the way out no drag takes place; the list's model is asked
 * directly for the data it would hand over.
 */
#include "fixtures.h"
#include "input.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Drags `urls` over the main window and lets go, as the desktop delivers a drop;
// gives whether the window took it.
bool dropOn(MainWindow& window, const QList<QUrl>& urls) {
    // The events below hold just a pointer to this data, so it has to live until both have been
    // handled.
    QMimeData data;
    data.setUrls(urls);
    const QPointF place = window.rect().center();
    QDragEnterEvent enter(place.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A window that refuses the enter event gets no drop, so none is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Called before returning, so that callers can check the lists and labels straight away.
    settle();
    return drop.isAccepted();
}

TEST(DragAndDrop, DroppedFolderPictureOrPackageOpensAsTheCommandLineWould) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    pictures.picture(QStringLiteral("b.jpg"), 50, 40);
    const auto trips = pictures.folder(QStringLiteral("trips"));
    PictureFolder elsewhere;
    elsewhere.picture(QStringLiteral("x.gif"), 40, 10);
    elsewhere.picture(QStringLiteral("y.gif"), 20, 30);
    RunningApp app;
    app.finishStartup();
    auto& main = app.mainWindow();

    // b.jpg is not the first file of its folder, so its selection shows that the dropped file was
    // opened and not just the folder around it.
    ASSERT_TRUE(dropOn(main, {QUrl::fromLocalFile(pictures.path() + QStringLiteral("b.jpg"))}));
    EXPECT_EQ(main.pathLabel().caption(), pictures.path());
    EXPECT_EQ(main.fileList().text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(52, 42));

    ASSERT_TRUE(dropOn(main, {QUrl::fromLocalFile(elsewhere.path())}));
    EXPECT_EQ(main.pathLabel().caption(), elsewhere.path());
    EXPECT_EQ(main.fileList().items(), (QStringList{"x.gif", "y.gif"}));
    EXPECT_EQ(main.fileList().text(), QStringLiteral("x.gif"));

    // A web address is nothing the window opens.
    EXPECT_FALSE(dropOn(main, {QUrl(QStringLiteral("http://example.org/a.jpg"))}));
    // The refused address leaves the last dropped folder open and causes no message.
    EXPECT_EQ(main.pathLabel().caption(), elsewhere.path());
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST(DragAndDrop, FileListEntryDragsOutAsItsFile) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    PictureFolder empty;
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& list = app.mainWindow().fileList();
    clickRow(list, QStringLiteral("a.jpg"));

    // Gives the file addresses a row would carry when dragged. mimeData hands over a new object
    // that the caller owns, or null when there is nothing to drag, which becomes an empty list
    // here.
    const auto dragged = [&list](int row) {
        const std::unique_ptr<QMimeData> data(
            list.model()->mimeData({list.model()->index(row, 0)}));
        return data ? data->urls() : QList<QUrl>();
    };
    EXPECT_TRUE(list.model()->flags(list.model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(dragged(0), QList<QUrl>{QUrl::fromLocalFile(app.mainWindow().folderText() +
                                                          QStringLiteral("a.jpg"))});
    EXPECT_TRUE(QFileInfo::exists(dragged(0).constFirst().toLocalFile()));

    app.walkTo(empty.path());
    ASSERT_EQ(list.list(0), QStringLiteral("[none]"));
    // "[none]" is a row of the list but stands for no file, so it can neither be dragged nor yield
    // an address.
    EXPECT_FALSE(list.model()->flags(list.model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(dragged(0).isEmpty());
}

} // namespace
} // namespace kelvaro::testing
