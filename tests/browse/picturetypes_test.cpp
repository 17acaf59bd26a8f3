/*
 * Drives the running program over folders of generated pictures and checks what reaches the user:
 * the file list, the image window's pixmap, the info label and the messages gathered by the test
 * double. Pictures are written before the program walks to their folder, and decoding can go on
 * after a pick, so the tests call waitWhileBusy before reading a picked picture. The setting that
 * shows all picture types outlives one RunningApp, so the tests that switch it on switch it off
 * again at their end.
 */
#include "fixtures.h"
#include "input.h"
#include "picturefiles.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturetypes.h"
#include "ui/appstate.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// One small picture of every type the table opens, each picked in the file list
// by a click: it shows upright, in its colours, with no message.
TEST(PictureTypes, EveryTypeOpensFromTheFileListUprightAndInItsColours) {
    PictureFolder pictures;
    const QSize size(40, 30);
    const auto picture = halvesPicture(size);
    // The leading letters keep this order equal to the order of the file list, so one list serves
    // both for writing the files and for comparing the whole listing. b.JPEG also shows that the
    // letter case of the ending does not matter.
    const QStringList names{"a.jpg", "b.JPEG", "c.jpe",  "d.bmp", "e.png", "f.webp",
                            "g.tif", "h.heic", "i.avif", "j.jxl", "k.dng"};
    for (const auto& name : names)
        ASSERT_TRUE(writePictureFile(pictures.file(name), picture)) << name.toStdString();
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    // With the menu item unticked, only the JPEG and BMP names are listed: the first four of the
    // eleven.
    EXPECT_EQ(main.fileList().items(), (QStringList{"a.jpg", "b.JPEG", "c.jpe", "d.bmp"}));
    chooseMenuItem(main.menuItem(MenuItem::allTypes));
    ASSERT_EQ(main.fileList().items(), names);
    for (const auto& name : names) {
        SCOPED_TRACE(name.toStdString());
        clickRow(main.fileList(), name);
        ASSERT_TRUE(waitWhileBusy());
        const auto shown = app.state().imageWindow()->pictureLabel().pixmap().toImage();
        ASSERT_EQ(shown.size(), size);
        // In the 40 pixel wide picture, x = 8 falls in the left half and x = 32 in the right, so a
        // mirrored or half-turned picture would swap the two colours. The match is only near
        // because lossy formats shift colours a little.
        EXPECT_TRUE(isNear(shown.pixel(8, 15), Qt::red));
        EXPECT_TRUE(isNear(shown.pixel(32, 15), Qt::blue));
        // A picture read only in part could still have the right size and these two colours, so
        // completeness is asked for separately.
        EXPECT_FALSE(app.state().current().partRead());
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    // Choosing the item again undoes the tick, so a later test starts with the short list.
    chooseMenuItem(main.menuItem(MenuItem::allTypes));
}

// Drags `path` over the main window and lets go, as the desktop delivers a drop.
void dropOn(MainWindow& window, const QString& path) {
    // Both events hold only a pointer to this data. sendEvent returns after the window has handled
    // the event, so the data may live on the stack here.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF place = window.rect().center();
    QDragEnterEvent enter(place.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    settle();
}

// Every file the command line or a drop does not open says so, naming it; what
// opens shows with no message.
TEST(PictureTypes, EveryRefusalOfTheCommandLineAndOfDropsSaysWhy) {
    PictureFolder pictures;
    const auto picture = halvesPicture({40, 30});
    for (const char* name : {"sea.jpeg", "sea.png", "phone.heic"})
        ASSERT_TRUE(writePictureFile(pictures.file(QString::fromLatin1(name)), picture)) << name;
    pictures.text(QStringLiteral("shot.NEF"), "not a camera's file");
    pictures.text(QStringLiteral("notes.txt"));
    pictures.text(QStringLiteral("pamtogif"));
    const struct {
        const char* name;
        bool allTypes;
        QString message; // empty: opened
    } cases[] = {
        {"sea.jpeg", false, {}},
        {"sea.png", false,
         QStringLiteral(
             "sea.png is a PNG picture; tick Image → Show all picture types to open it.")},
        {"phone.heic", false,
         QStringLiteral(
             "phone.heic is a HEIC picture; tick Image → Show all picture types to open it.")},
        {"notes.txt", false, QStringLiteral("notes.txt is not a picture.")},
        {"pamtogif", true, QStringLiteral("pamtogif is not a picture.")},
        {"gone.jpg", false, pictures.file(QStringLiteral("gone.jpg")) + " cannot be found."},
        {"sea.png", true, {}},
        {"phone.heic", true, {}},
        // Named as a picture, holding none: picked, and refused as any unreadable picture.
        {"shot.NEF", true,
         QStringLiteral("There was an error with this image. It will not be displayed.")},
    };
    for (const auto& c : cases) {
        const auto name = QString::fromLatin1(c.name);
        // An empty message in the table becomes an empty list, so one comparison covers both kinds
        // of case: for an opened file it demands that no message came at all.
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        // Saved before either RunningApp is built, so that the program starts with the setting.
        // sea.png, for example, is refused with a hint at the menu when this is false and opened
        // when it is true.
        saveShowAllPictureTypes(c.allTypes);
        {
            SCOPED_TRACE(std::string("command line ") + c.name);
            // The path goes in as the command line and the result is checked straight after
            // construction, without finishStartup or a wait; the drop below finishes the start
            // first and waits for the decode.
            RunningApp app(pictures.file(name));
            ASSERT_TRUE(app.started);
            EXPECT_EQ(app.doubles.messages->texts, expected);
            if (c.message.isEmpty()) {
                EXPECT_EQ(app.mainWindow().fileList().text(), name);
                EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), QSize(40, 30));
            }
        }
        {
            SCOPED_TRACE(std::string("drop ") + c.name);
            RunningApp app;
            app.finishStartup();
            dropOn(app.mainWindow(), pictures.file(name));
            ASSERT_TRUE(waitWhileBusy());
            EXPECT_EQ(app.doubles.messages->texts, expected);
            if (c.message.isEmpty()) {
                EXPECT_EQ(app.mainWindow().fileList().text(), name);
            }
        }
    }
    // The last case leaves the setting on; it is put back for tests that expect the short list.
    saveShowAllPictureTypes(false);
}

// A JPEG cut short shows the rows it held, the window's background below them,
// and the info label says the picture is damaged; no message stops the user.
TEST(PictureTypes, AJpegCutShortShowsWhatItHeldAndSaysItIsDamaged) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    ASSERT_TRUE(
        writePictureFile(pictures.file(QStringLiteral("b_cut.jpg")), halvesPicture({200, 160})));
    {
        QFile cut(pictures.file(QStringLiteral("b_cut.jpg")));
        // ReadWrite keeps the content; opening with WriteOnly alone would empty the file and leave
        // nothing to halve.
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(cut.size() / 2));
    }
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("b_cut.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    EXPECT_EQ(app.mainWindow().infoLabel().caption(),
              QStringLiteral("The picture is damaged: only part of it could be read."));
    auto& label = app.state().imageWindow()->pictureLabel();
    // The pixmap keeps the full size although only part of the rows was read: the start of the
    // file, which states the size, survived the cut.
    EXPECT_EQ(label.pixmap().size(), QSize(200, 160));
    const auto onScreen = label.grab().toImage();
    const auto background = label.palette().color(label.backgroundRole());
    // Grabbing the label instead of reading its pixmap gives what the user sees, including the
    // background behind rows that were never filled. Row 5 lies in the part that was held, the
    // fourth row from the bottom in the part that was lost.
    EXPECT_TRUE(isNear(onScreen.pixel(20, 5), Qt::red));
    EXPECT_TRUE(isNear(onScreen.pixel(20, onScreen.height() - 4), background));

    // The next picture is whole again, and says nothing of damage.
    clickRow(app.mainWindow().fileList(), QStringLiteral("a.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QString());
}

} // namespace
} // namespace kelvaro::testing
