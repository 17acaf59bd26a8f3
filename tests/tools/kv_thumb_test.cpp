/*
 * Checks thumbnails on their own, then a folder's contact sheet as an image, in a window and as
 * written by the program. Each picture of the sheet fixture has a colour computed from its index,
 * so the middle of a thumbnail tells which picture it shows. One helper compares a finished sheet
 * with those colours, whether it was built in memory, saved from the window or written by the
 * separate process.
 */
#include "folders.h"
#include "input.h"
#include "picturefiles.h"
#include "platform/picturetypes.h"
#include "thumbnails.h"
#include "thumbwindow.h"

#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Colours far enough apart to tell every thumbnail of a sheet by its middle.
QColor colourOf(int i) {
    // Steps of 47 share no factor with 360, so hues do not repeat within 360 pictures. Picture 8
    // gets hue 376 - 360 = 16 and value 100 + 248 - 156 = 192.
    return QColor::fromHsv((i * 47) % 360, 255, 100 + (i * 31) % 156);
}

// Each channel may differ by up to 23, which leaves room for lossy or palette formats.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

TEST(Thumbnails, FitTheBoxKeepingTheirShapeAndAreNeverEnlarged) {
    PictureFolder folder;
    // 400 x 100 shrinks by 160/400 and 100 x 300 by 120/300: the tighter side of the 160 x 120 box
    // decides. 50 x 30 fits already and stays as it is.
    const struct {
        const char* name;
        QSize picture, thumbnail;
    } cases[] = {
        {"wide.jpg", {400, 100}, {160, 40}},
        {"tall.bmp", {100, 300}, {40, 120}},
        {"big.gif", {1600, 1200}, {160, 120}},
        {"small.jpg", {50, 30}, {50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.picture(QString::fromLatin1(c.name), c.picture.width(), c.picture.height(),
                       Qt::blue);
        const auto thumbnail = loadThumbnail(folder.file(QString::fromLatin1(c.name)));
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        EXPECT_TRUE(near(thumbnail.pixelColor(thumbnail.rect().center()), Qt::blue));
    }
    folder.text(QStringLiteral("broken.jpg"));
    // Text in place of a picture gives a null image.
    EXPECT_TRUE(loadThumbnail(folder.file(QStringLiteral("broken.jpg"))).isNull());
}

// With "Show all picture types" chosen in the program, the sheet holds every type
// the program opens, each thumbnail upright and in its colours.
TEST(Thumbnails, EveryTypeTheProgramOpensWhenTheUserShowsAllTypes) {
    PictureFolder folder;
    // 80 x 60 fits the box, so the thumbnails keep this size. A DNG left unturned would come out
    // as 60 x 80.
    const auto picture = halvesPicture({80, 60});
    // The leading letters put the names in sorted order, so the folder's list can be compared
    // directly.
    const QStringList names{"a.jpeg", "b.png",  "c.webp", "d.tif",
                            "e.heic", "f.avif", "g.jxl",  "h.dng"};
    for (const auto& name : names)
        ASSERT_TRUE(writePictureFile(folder.file(name), picture)) << name.toStdString();
    folder.text(QStringLiteral("readme.txt"));
    EXPECT_EQ(folderPictures(folder.path()), QStringList{"a.jpeg"});
    saveShowAllPictureTypes(true);
    EXPECT_EQ(folderPictures(folder.path()), names);
    // Switched back because the sheet tests below expect a PNG to be left out.
    saveShowAllPictureTypes(false);
    for (const auto& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto thumbnail = loadThumbnail(folder.file(name));
        ASSERT_EQ(thumbnail.size(), QSize(80, 60));
        // The halves meet at x = 40, so 15 and 65 lie well clear of the blurred edge.
        EXPECT_TRUE(isNear(thumbnail.pixel(15, 30), Qt::red));
        EXPECT_TRUE(isNear(thumbnail.pixel(65, 30), Qt::blue));
    }
}

class Sheet : public ::testing::Test {
protected:
    void SetUp() override {
        // Three endings take turns, one in capitals: p00.BMP, p01.gif, p02.jpg. The padded number
        // makes sorting by name agree with the index. Widths run from 200 to 380, so each picture
        // has to be shrunk.
        for (int i = 0; i < 19; ++i) {
            const auto name = QStringLiteral("p%1.%2")
                                  .arg(i, 2, 10, QLatin1Char('0'))
                                  .arg(i % 3 == 0   ? QStringLiteral("BMP")
                                       : i % 3 == 1 ? QStringLiteral("gif")
                                                    : QStringLiteral("jpg"));
            folder.picture(name, 200 + i * 10, 150, colourOf(i));
            names.append(name);
        }
        folder.text(QStringLiteral("readme.txt"));
        // Neither this PNG nor the text file enters `names`, so including one would change the
        // sheet's contents.
        folder.picture(QStringLiteral("skip.png"));
    }

    // The sheet shows picture i's thumbnail in its place.
    void expectThumbnails(const QImage& sheet) {
        // Stops before pixels are read from an image of the wrong size, such as the null one a
        // failed load gives.
        ASSERT_EQ(sheet.size(), sheetSize(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            EXPECT_TRUE(near(sheet.pixelColor(sheetThumbnailArea(i).center()), colourOf(i)));
        }
    }

    PictureFolder folder;
    QStringList names;
};

TEST_F(Sheet, HoldsEveryPictureOfTheFolderInOrder) {
    EXPECT_EQ(folderPictures(folder.path()), names);
    expectThumbnails(buildSheet(folder.path()));
}

TEST_F(Sheet, WindowListsThePicturesAtOnceFillsThemAndSavesTheSheet) {
    ThumbWindow window(folder.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Checked before waiting for the thumbnails: the names must be listed from the start.
    ASSERT_EQ(window.sheet->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(window.sheet->item(i)->text(), names[i]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.finished(); }, 30000));
    // Lets events still queued run before the icons are read.
    QCoreApplication::processEvents();
    for (int i = 0; i < names.size(); ++i) {
        const auto icon = window.sheet->item(i)->icon().pixmap(kThumbnailBox).toImage();
        EXPECT_TRUE(near(icon.pixelColor(icon.rect().center()), colourOf(i))) << i;
    }

    QTemporaryDir out;
    QStringList suggested;
    // Answers in place of a dialog: the suggestion is recorded, and the sheet goes to a temporary
    // folder.
    window.askSavePath = [&](const QString& path) -> std::optional<QString> {
        suggested.append(path);
        return out.filePath(QStringLiteral("sheet.png"));
    };
    // Ctrl+S, then Ctrl+W, pressed on the window.
    pressShortcut(window, window.saveItem->shortcut());
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_TRUE(suggested[0].startsWith(folder.path()));
    expectThumbnails(QImage(out.filePath(QStringLiteral("sheet.png"))));

    pressShortcut(window, window.closeItem->shortcut());
    EXPECT_FALSE(window.isVisible());
}

TEST(ThumbWindowMenu, SaveAsCancelledWritesNothingAndAnEmptyFolderCannotBeSaved) {
    PictureFolder folder;
    folder.picture(QStringLiteral("one.jpg"));
    ThumbWindow window(folder.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int asked = 0;
    // An empty answer stands for a cancelled dialog.
    window.askSavePath = [&](const QString&) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    };
    chooseMenuItem(*window.menuBar()->findChildren<QMenu*>().value(0), *window.saveItem);
    EXPECT_EQ(asked, 1);
    // The folder still holds just its picture, so cancelling left no sheet behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"one.jpg"});

    PictureFolder nothing;
    ThumbWindow empty(nothing.path());
    EXPECT_FALSE(empty.saveItem->isEnabled());
    EXPECT_EQ(empty.status->text(), QStringLiteral("No pictures in this folder."));
}

TEST_F(Sheet, ProgramWritesTheSheetWithoutAWindow) {
    QTemporaryDir out;
    const auto file = out.filePath(QStringLiteral("sheet.png"));
    QProcess run;
    run.start(QStringLiteral(KV_THUMB_PATH), {QStringLiteral("--sheet"), file, folder.path()});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    expectThumbnails(QImage(file));

    QProcess empty;
    QTemporaryDir nothing;
    // A folder without pictures gives no sheet to write, which the exit code must report.
    empty.start(QStringLiteral(KV_THUMB_PATH), {QStringLiteral("--sheet"), file, nothing.path()});
    ASSERT_TRUE(empty.waitForFinished(60000));
    EXPECT_NE(empty.exitCode(), 0);
}

} // namespace
} // namespace kelvaro::testing
