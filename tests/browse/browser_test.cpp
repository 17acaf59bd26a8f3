/*
 * Drives the running application with simulated mouse and keyboard input and checks what the
 * drive, folder and file lists, the labels and the image window show afterwards. A test first
 * fills a folder with files of its own, then starts the application and usually walks it to that
 * folder, which selects "." and with it the first file. Tests that send clicks or keys call
 * finishStartup before them. Pictures are told apart by size: the picture label measures two
 * pixels more each way than its picture, so 30 by 20 gives 32 by 22. Messages to the user are
 * collected in app.doubles.messages, where a test can read them.
 */
#include "browse/folderbrowser.h"
#include "fixtures.h"
#include "input.h"
#include "package/packagerecord.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "qtprinting.h"
#include "ui/currentpicture.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// The files are created out of order, so the sorted list is the application's own work. The label
// size proves which file was loaded: A.gif at 50 by 40 gives 52 by 42, where b.jpg would give 32
// by 22.
TEST(Browser, PathChangeCascadesToTheFirstPicture) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("b.jpg"), 30, 20);
    pictures.picture(QStringLiteral("A.gif"), 50, 40);
    pictures.text(QStringLiteral("notes.txt"));
    pictures.folder(QStringLiteral("trips"));
    pictures.folder(QStringLiteral(".hidden"));
    RunningApp app;
    app.walkTo(pictures.path());

    auto& main = app.mainWindow();
    EXPECT_EQ(main.folderList().items(), (QStringList{".", "..", "trips"}));
    EXPECT_EQ(main.folderList().text(), QStringLiteral("."));
    EXPECT_EQ(main.fileList().items(), (QStringList{"A.gif", "b.jpg"}));
    EXPECT_EQ(main.fileList().text(), QStringLiteral("A.gif"));
    // The folder text is the path, which ends in a slash, followed by the selected folder entry
    // and another slash, hence the "./" at the end.
    EXPECT_EQ(main.folderText(), pictures.path() + QStringLiteral("./"));
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(52, 42));
}

// Picks the last volume by mouse and by keyboard and expects the same result from both: the path
// label names the volume and the folder list shows its top folders with "." selected.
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
             // A failed ASSERT leaves just this lambda, not the test. The keys below are then not
             // sent, and the expectations after the pick still run.
             ASSERT_TRUE(drives.view()->isVisible());
             // The keys go to the window, which hands them to the open drop-down.
             auto* window = drives.window()->windowHandle();
             // Home puts the highlight on the first row whatever was current, so that exactly
             // index presses of Down reach the wanted one: index 2 takes two.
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
        // Each way gets a fresh application, so the second pick also starts from the pictures'
        // folder and not from the volume the first one left on show.
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        auto& main = app.mainWindow();
        // The last volume: another than the one shown when there are two or more.
        const int index = main.driveList().count() - 1;
        const auto volume = main.driveList().itemText(index);

        way.pick(main.driveList(), index);

        EXPECT_EQ(main.driveList().currentIndex(), index);
        EXPECT_EQ(main.pathLabel().caption(), volume);
        // What a volume holds differs between machines, so the expected list is read from the
        // disk. QDir leaves hidden folders out unless asked for them, which matches what the
        // folder list shows.
        auto folders = QDir(volume).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.prepend(QStringLiteral("."));
        // The root has no parent, so ".." is expected for other volumes but not for "/".
        if (volume != QLatin1String("/"))
            folders.append(QStringLiteral(".."));
        // Sorted after the dot entries are added, because they take their place in the list's
        // order like the other names.
        sortForListBox(folders);
        EXPECT_EQ(main.folderList().items(), folders);
        EXPECT_EQ(main.folderList().text(), QStringLiteral("."));
    }
}

// The files hold plain text, so the listing here goes by name alone. a.xgif is listed although its
// extension merely ends in gif, while pamtogif, with the same ending but no dot, is not. Case does
// not count in the order: photo.JPG comes after photo.jpeg, where a comparison by character code
// would put it first.
TEST(Browser, ListsOnlyVisiblePicturesAndPackages) {
    PictureFolder pictures;
    for (const auto* name : {"photo.JPG", "a.xgif", "photo.jpeg", "photo.jpe", "photo.tif",
                             ".secret.jpg", "p.kvf", "pamtogif", "ppmtobmp"})
        pictures.text(QString::fromLatin1(name));
    RunningApp app;
    app.walkTo(pictures.path());
    EXPECT_EQ(app.mainWindow().fileList().items(),
              (QStringList{"a.xgif", "p.kvf", "photo.jpe", "photo.jpeg", "photo.JPG"}));
}

TEST(Browser, ClickedPictureSizesTheImageWindowToItsControl) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("small.jpg"), 30, 20);
    pictures.picture(QStringLiteral("vga.jpg"), 640, 480);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    const auto& image = *app.state().imageWindow();
    // Remembered before the click, to show that the window is resized where it stands and does not
    // jump.
    const auto place = image.pos();
    // Just the picture label is compared for the small picture. The window has a least size of its
    // own, so it would not measure 32 by 22; at 642 by 482 the two agree.
    ASSERT_EQ(image.pictureLabel().size(), QSize(32, 22));

    clickRow(app.mainWindow().fileList(), QStringLiteral("vga.jpg"));
    EXPECT_EQ(app.mainWindow().fileList().text(), QStringLiteral("vga.jpg"));
    EXPECT_EQ(image.pictureLabel().size(), QSize(642, 482));
    EXPECT_EQ(image.size(), QSize(642, 482));
    EXPECT_EQ(image.pictureLabel().pos(), QPoint(0, 0));
    EXPECT_EQ(image.pos(), place);
}

// An empty folder gives the file list the single row "[none]", which stands for no file: nothing
// is loaded, the earlier picture stays and the info label is blank.
TEST(Browser, EmptyFolderShowsNoneAndKeepsThePicture) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto empty = pictures.folder(QStringLiteral("empty"));
    RunningApp app;
    app.walkTo(pictures.path());
    const auto shown = app.state().imageWindow()->pictureLabel().size();

    app.walkTo(empty);
    EXPECT_EQ(app.mainWindow().fileList().items(), QStringList{"[none]"});
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), shown);
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QString());
}

TEST(Browser, PickedFolderIsPreviewedAndTheParentClearsTheFileList) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    // The path given back ends in a slash, so file names can be appended to it directly.
    const auto trips = pictures.folder(QStringLiteral("trips"));
    writePicture(trips + QStringLiteral("sea.jpg"), 8, 8);
    writePicture(trips + QStringLiteral("bay.gif"), 12, 6);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    // Picks in turn, by a click on the folder or by a key in the list, each with
    // what the file list and the image window show after it.
    const struct {
        const char* folder;
        Qt::Key key; // Qt::Key_unknown: a click on the folder
        QStringList files;
        const char* selected;
        // The expected size of the picture label. bay.gif at 12 by 6 gives 14 by 8, and sea.jpg
        // would give 10 by 10, so the size also shows that the first file was loaded. The rows for
        // ".." repeat the size before them, since clearing the file list leaves the picture alone.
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
    // The picks share one application and their order matters. A key moves from the row the
    // previous pick left selected: Home reaches ".", End reaches "trips", and Up from there
    // reaches "..".
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.folder);
        if (pick.key == Qt::Key_unknown)
            clickRow(main.folderList(), QString::fromLatin1(pick.folder));
        else
            pressKey(main.folderList(), pick.key);
        EXPECT_EQ(main.folderList().text(), QString::fromLatin1(pick.folder));
        // A single pick previews a folder without entering it, so the path stays the same
        // throughout.
        EXPECT_EQ(main.pathLabel().caption(), pictures.path());
        EXPECT_EQ(main.fileList().items(), pick.files);
        EXPECT_EQ(main.fileList().text(), QString::fromLatin1(pick.selected));
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), pick.picture);
    }
}

// b.jpg is chosen because it is not the first file: if the click on "." listed the folder afresh
// and selected its first entry, a.jpg would show up here.
TEST(Browser, SecondClickOnThePreviewedFolderKeepsTheSelection) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.jpg"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    clickRow(main.fileList(), QStringLiteral("b.jpg"));
    clickRow(main.folderList(), QStringLiteral("."));
    EXPECT_EQ(main.fileList().text(), QStringLiteral("b.jpg"));
}

// Files that come into the listed folder or leave it are listed as they are now,
// by the folder's own change, F5 or a click on the previewed folder; the
// selection and the picture on screen stay, undecoded again.
TEST(Browser, TheFileListFollowsItsFolderKeepingTheSelection) {
    const struct {
        const char* how;
        // A std::function rather than a plain pointer, so that the empty one can be tested below
        // to choose between refreshing and waiting.
        std::function<void(MainWindow&)> refresh; // nothing: the folder's own change
    } ways[] = {
        {"by itself", nullptr},
        {"F5", [](MainWindow& main) { pressKey(main.fileList(), Qt::Key_F5); }},
        {"a click on \".\"",
         [](MainWindow& main) { clickRow(main.folderList(), QStringLiteral(".")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        PictureFolder pictures;
        pictures.picture(QStringLiteral("b.jpg"), 30, 20);
        pictures.picture(QStringLiteral("d.jpg"), 40, 30);
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        auto& main = app.mainWindow();
        clickRow(main.fileList(), QStringLiteral("d.jpg"));
        int picturesShown = 0;
        // Connected after d.jpg has been clicked, so its own loading is not counted and the
        // expected count is zero.
        QObject::connect(&app.state().current(), &CurrentPicture::pictureChanged,
                         [&] { ++picturesShown; });

        // The changes move the selected file from the second row to the third: b, d becomes a, c,
        // d. A selection kept by row number would end up on c.gif.
        pictures.picture(QStringLiteral("a.jpg"));
        pictures.picture(QStringLiteral("c.gif"));
        QFile::remove(pictures.file(QStringLiteral("b.jpg")));
        const QStringList now{"a.jpg", "c.gif", "d.jpg"};
        if (way.refresh) {
            // At once, before the folder's own change is told.
            way.refresh(main);
            EXPECT_EQ(main.fileList().items(), now);
        } else {
            // Word of a change in the folder arrives through the event loop, so this waits up to
            // five seconds for the new list and prints the actual one if it does not come.
            EXPECT_TRUE(QTest::qWaitFor([&] { return main.fileList().items() == now; }, 5000))
                << main.fileList().items().join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_EQ(main.fileList().text(), QStringLiteral("d.jpg"));
        // Checked apart from the list's text, because the current picture is state of its own and
        // has to stay in step with the selection.
        EXPECT_EQ(app.state().current().file()->name, QStringLiteral("d.jpg"));
        EXPECT_EQ(picturesShown, 0);
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(42, 32));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());

        // The selected file itself goes: nothing is selected, the picture stays.
        QFile::remove(pictures.file(QStringLiteral("d.jpg")));
        // F5 is used here whichever way is under test, so that the list can be checked at once
        // without waiting for the folder's own change.
        pressKey(main.fileList(), Qt::Key_F5);
        EXPECT_EQ(main.fileList().items(), (QStringList{"a.jpg", "c.gif"}));
        EXPECT_EQ(main.fileList().text(), QString());
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(42, 32));
    }
}

// A double click enters a folder, where a single one just previews it. Each step has to select "."
// again and load the first picture of the folder entered, going down as well as up.
TEST(Browser, DoubleClicksWalkDownAndUp) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 30, 20);
    const auto trips = pictures.folder(QStringLiteral("trips"));
    writePicture(trips + QStringLiteral("sea.jpg"), 8, 8);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    // A reference to the live label, so the later size checks see each new picture: 10 by 10 for
    // sea.jpg, 32 by 22 for a.jpg.
    const auto& image = app.state().imageWindow()->pictureLabel();

    doubleClickRow(main.folderList(), QStringLiteral("trips"));
    EXPECT_EQ(main.pathLabel().caption(), trips);
    EXPECT_EQ(main.folderList().text(), QStringLiteral("."));
    EXPECT_EQ(main.fileList().items(), QStringList{"sea.jpg"});
    EXPECT_EQ(main.fileList().text(), QStringLiteral("sea.jpg"));
    EXPECT_EQ(image.size(), QSize(10, 10));

    // A double click on "." does no more than its click.
    doubleClickRow(main.folderList(), QStringLiteral("."));
    EXPECT_EQ(main.pathLabel().caption(), trips);
    EXPECT_EQ(main.fileList().text(), QStringLiteral("sea.jpg"));

    doubleClickRow(main.folderList(), QStringLiteral(".."));
    EXPECT_EQ(main.pathLabel().caption(), pictures.path());
    EXPECT_EQ(main.folderList().text(), QStringLiteral("."));
    EXPECT_EQ(main.fileList().text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(image.size(), QSize(32, 22));

    // The root has no parent to go up to, so its list has no "..".
    app.walkTo(QStringLiteral("/"));
    EXPECT_FALSE(main.folderList().items().contains(QStringLiteral("..")));
}

// Deep in folders the path label shows the end of the path, where one is, and
// the whole path when the pointer rests on it.
TEST(Browser, DeepInFoldersThePathLabelShowsWhereOneIs) {
    PictureFolder pictures;
    const auto deep =
        QStringLiteral("a_rather_long_folder_name_for_the_holidays/another_long_one_of_2026/");
    const auto parent = pictures.path() + deep;
    // The two folder names have the same number of letters and the paths differ in nothing else.
    // The grabbed images can therefore differ only if the end of the path is painted.
    for (const auto* season : {"summer", "winter"})
        writePicture(pictures.folder(deep + QString::fromLatin1(season)) + QStringLiteral("a.jpg"),
                     8, 8);
    RunningApp app;
    app.finishStartup();
    app.walkTo(parent);
    auto& main = app.mainWindow();
    auto& label = main.pathLabel();

    doubleClickRow(main.folderList(), QStringLiteral("summer"));
    // The caption keeps the whole path even where the label has no room to paint it, so the
    // caption alone cannot show what the user sees. That is why images of the label are compared
    // as well.
    ASSERT_EQ(label.caption(), parent + QStringLiteral("summer/"));
    const auto summer = label.grab().toImage();
    doubleClickRow(main.folderList(), QStringLiteral(".."));
    doubleClickRow(main.folderList(), QStringLiteral("winter"));
    ASSERT_EQ(label.caption(), parent + QStringLiteral("winter/"));
    EXPECT_NE(label.grab().toImage(), summer);

    QTest::mouseMove(&label, label.rect().center());
    // A tool tip appears some time after the pointer has come to rest, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), label.caption());
}

// A description longer than the info label ends there in "…" and shows whole
// when the pointer rests on it; a word too long for a line is broken, never
// painted over the label's frame.
TEST(Browser, ALongDescriptionEndsInAnEllipsisAndShowsWholeInTheToolTip) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("long.jpg"));
    pictures.picture(QStringLiteral("word.jpg"));
    pictures.picture(QStringLiteral("short.jpg"));
    RunningApp app;
    app.finishStartup();
    const auto store = app.state().store();
    QString longText;
    // The phrase has 29 characters, so nine rounds give 261, which are then cut to exactly 240.
    while (longText.size() < 240)
        longText += QStringLiteral("a harbour at dawn with boats ");
    longText.truncate(240);
    // Sixty wide letters without a space leave no place for an ordinary line break.
    const auto word = QString(60, QLatin1Char('W'));
    // The descriptions are stored before the walk, so they are in place by the time a file is
    // selected.
    ASSERT_TRUE(
        store.write({"long.jpg", pictures.path().toStdString(), longText.toStdString(), ""}));
    ASSERT_TRUE(store.write({"word.jpg", pictures.path().toStdString(), word.toStdString(), ""}));
    ASSERT_TRUE(store.write({"short.jpg", pictures.path().toStdString(), "Boats", ""}));
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    auto& label = main.infoLabel();
    clickRow(main.fileList(), QStringLiteral("short.jpg"));
    ASSERT_EQ(label.caption(), QStringLiteral("Boats"));
    // Gives an image of the label with everything inside its frame wiped out, so two of them
    // differ only if something was painted on the frame itself.
    const auto frameOnly = [&] {
        auto shown = label.grab().toImage();
        QPainter blank(&shown);
        // Source mode replaces the pixels. With the default mode, filling with a transparent
        // colour would change nothing and the text would stay in the image.
        blank.setCompositionMode(QPainter::CompositionMode_Source);
        blank.fillRect(label.contentsRect(), Qt::transparent);
        return shown;
    };
    // Taken while the short text is on show, as the pattern for a frame that no text has touched.
    const auto frame = frameOnly();
    // Where the second line of text stands: empty for "Boats".
    const auto lineHeight = label.fontMetrics().lineSpacing();
    // The strip lies inside the second line and clear of its neighbours. With a line spacing of 16
    // it begins 19 pixels below the top and is 12 high, so it covers 19 to 30 of the line's 16 to
    // 31.
    const QRect secondLine(label.contentsRect().left(), label.contentsRect().top() + lineHeight + 3,
                           label.contentsRect().width(), lineHeight - 4);
    const auto noSecondLine = label.grab().toImage().copy(secondLine);

    // Rests the pointer on the label and tells whether a tool tip appears within a second and a
    // half. An earlier tip is hidden first, so that it is not taken for a new one.
    const auto restOn = [&] {
        QToolTip::hideText();
        // Goes one pixel beside the centre first, so that the next move is a real one even if the
        // pointer already stood there.
        QTest::mouseMove(&label, label.rect().center() + QPoint(1, 0));
        QTest::mouseMove(&label, label.rect().center());
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1500);
    };
    EXPECT_FALSE(restOn()) << "a description that fits needs no tool tip";

    for (const auto& [name, text] : {std::pair{"long.jpg", longText}, {"word.jpg", word}}) {
        SCOPED_TRACE(name);
        clickRow(main.fileList(), QString::fromLatin1(name));
        ASSERT_EQ(label.caption(), text);
        EXPECT_EQ(frameOnly(), frame) << "the text ran over the frame";
        EXPECT_NE(label.grab().toImage().copy(secondLine), noSecondLine)
            << "the text goes on on the second line";
        // The tool tip is checked for the long description alone; the single long word is here for
        // the line break and the frame.
        if (text == longText) {
            EXPECT_TRUE(restOn());
            EXPECT_EQ(QToolTip::text(), longText);
        }
    }
}

// A picture smaller than a window with a title can usefully be stands in the
// middle of a window of that least size; above it the fit rule holds.
TEST(Browser, ATinyPictureStandsInTheMiddleOfAWindowWithRoomForItsTitle) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("dot.gif"), 1, 1, Qt::blue);
    pictures.picture(QStringLiteral("wide.gif"), 300, 2, Qt::blue);
    pictures.picture(QStringLiteral("fits.gif"), 200, 150, Qt::blue);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    // The same window serves all three pictures, so each case also checks the change from the size
    // before it.
    auto& image = *app.state().imageWindow();
    const int titleWidth = image.fontMetrics().horizontalAdvance(image.windowTitle());
    const struct {
        const char* name;
        // The exact window size where the fit rule decides it, with anything not above zero left
        // unchecked. An empty QSize is -1 by -1, so dot.gif has neither side compared; wide.gif
        // has its width compared, 300 plus 2, but not its height.
        QSize window;
    } cases[] = {{"dot.gif", {}}, {"wide.gif", {302, 0}}, {"fits.gif", {202, 152}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(app.mainWindow().fileList(), QString::fromLatin1(c.name));
        const auto shown = image.grab().toImage();
        const auto& picture = image.pictureLabel();
        EXPECT_GE(image.width(), 100);
        EXPECT_GT(image.width(), titleWidth);
        EXPECT_GE(image.height(), 100);
        if (c.window.width() > 0) {
            EXPECT_EQ(image.width(), c.window.width());
        }
        if (c.window.height() > 0) {
            EXPECT_EQ(image.height(), c.window.height());
        }
        // The picture's middle is the window's, and shows the picture.
        const auto middle = picture.mapTo(&image, picture.rect().center());
        // Centres are rounded to whole pixels, so with odd and even sizes the two middles may lie
        // a pixel apart in each direction.
        EXPECT_LE((middle - image.rect().center()).manhattanLength(), 2);
        // GIF keeps the plain blue exactly, where JPEG compression could shift it and make this
        // comparison fail.
        EXPECT_EQ(shown.pixelColor(middle), QColor(Qt::blue));
    }
}

// fake.jpg holds text and sorts before real.jpg, so the walk itself selects it and causes the
// first message.
TEST(Browser, FailureMessages) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("fake.jpg"));
    pictures.picture(QStringLiteral("real.jpg"), 20, 10);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    // A reference to the growing list, so texts.last() below gives the newest message each time.
    const auto& texts = app.doubles.messages->texts;
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.at(0),
              QStringLiteral("There was an error with this image. It will not be displayed."));

    auto& files = app.mainWindow().fileList();
    clickRow(files, QStringLiteral("real.jpg"));
    const auto shown = app.state().imageWindow()->pictureLabel().size();
    ASSERT_EQ(shown, QSize(22, 12));
    clickRow(files, QStringLiteral("fake.jpg"));
    // A picture that fails to load leaves the last good one on screen, here real.jpg at 20 by 10
    // plus 2.
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), shown);
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QString());

    // Gone since it was listed: said in words, and the list follows the folder.
    QFile::remove(pictures.file(QStringLiteral("real.jpg")));
    // The click follows the removal directly, while the list still has the row. The failed load
    // then brings the list up to date, leaving fake.jpg.
    clickRow(files, QStringLiteral("real.jpg"));
    EXPECT_EQ(texts.last(),
              QStringLiteral("real.jpg no longer exists. It may have been moved or deleted."));
    EXPECT_EQ(files.items(), QStringList{"fake.jpg"});

    // For a folder that does not exist the list still offers "." and "..", but neither is
    // selected.
    app.walkTo(pictures.path() + QStringLiteral("no such folder/"));
    EXPECT_EQ(texts.last(),
              QStringLiteral("There was a problem processing this image, folder or drive."));
    EXPECT_EQ(app.mainWindow().folderList().items(), (QStringList{".", ".."}));
    EXPECT_EQ(app.mainWindow().folderList().text(), QString());
}

TEST(Browser, SelectionShowsTheStoredDescription) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("sunset.jpg"));
    RunningApp app;
    // This record is stored under the path with "./" at its end, the form the folder text has. The
    // test of long descriptions stores its records under the plain path, and both forms must be
    // found.
    const auto folderText = (pictures.path() + QStringLiteral("./")).toStdString();
    ASSERT_TRUE(
        app.state().store().write({"sunset.jpg", folderText, "Evening at the lake", "lake"}));
    app.walkTo(pictures.path());
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QStringLiteral("Evening at the lake"));
}

// Opens a package, sets the state that belongs to it, and then selects a picture, which has to
// clear all of it. The capitals in b.KVF also show that the case of the extension does not matter.
TEST(Browser, NewSelectionResetsThePackageState) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    PackageRecord entry;
    entry.imageUrl = "http://x.example/a.png";
    entry.imageName = "a";
    ASSERT_TRUE(writePackage(toFsPath(pictures.file(QStringLiteral("b.KVF"))), {entry}));
    RunningApp app;
    QStringList opened;
    // Connected before the walk, so that a request made too early would be recorded too. a.jpg
    // sorts first and is selected by the walk, so the package opens at the click and the list
    // holds exactly one path.
    QObject::connect(&app.state(), &AppState::packageListRequested,
                     [&](const QString& path) { opened.append(path); });
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    clickRow(main.fileList(), QStringLiteral("b.KVF"));
    EXPECT_EQ(opened, QStringList{pictures.path() + QStringLiteral("./b.KVF")});
    // These two must hold before going on: if the package had not opened, the checks for a closed
    // one below would pass without proving anything.
    ASSERT_TRUE(main.packageList().isVisible());
    ASSERT_TRUE(app.state().packageOpen());
    // Both values are set by hand so that there is something to reset; the checks after the next
    // click would otherwise find the state as it began.
    app.state().setMatureAllowed(true);
    app.state().setPackageLogin({QStringLiteral("given"), QStringLiteral("secret")});

    clickRow(main.fileList(), QStringLiteral("a.jpg"));
    EXPECT_TRUE(main.packageList().isHidden());
    EXPECT_TRUE(main.menuItem(MenuItem::slideShow).isEnabled());
    EXPECT_TRUE(main.menuItem(MenuItem::edit).isEnabled());
    EXPECT_FALSE(app.state().packageOpen());
    EXPECT_FALSE(app.state().matureAllowed());
    EXPECT_FALSE(app.state().package().login.has_value());
}

// a.jpg sorts first, so the walk does not touch the package and the click is the first attempt to
// read it. The whole list of messages is compared, so a second report would fail the test as well.
TEST(Browser, UnreadablePackageGoesToTheFailurePath) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.text(QStringLiteral("p.kvf"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    // The package goes behind the program's back.
    ASSERT_TRUE(QFile::remove(pictures.file(QStringLiteral("p.kvf"))));
    clickRow(app.mainWindow().fileList(), QStringLiteral("p.kvf"));
    EXPECT_EQ(app.doubles.messages->texts, QStringList{"Error: 53 at filelist_click"});
    EXPECT_FALSE(app.state().packageOpen());
}

TEST(Browser, CommandLineOpensThePictureKeepingItsCase) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("Sea.JPG"), 33, 22);
    pictures.picture(QStringLiteral("another.jpg"), 10, 10);
    // The file is given at the start, so no walk is needed. another.jpg sorts before Sea.JPG,
    // which shows that the named file is selected and not the first one, with the spelling it has
    // on disk.
    RunningApp app(pictures.file(QStringLiteral("Sea.JPG")));
    EXPECT_EQ(app.mainWindow().pathLabel().caption(), pictures.path());
    EXPECT_EQ(app.mainWindow().folderList().text(), QStringLiteral("."));
    EXPECT_EQ(app.mainWindow().fileList().text(), QStringLiteral("Sea.JPG"));
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(35, 24));
}

// A file that is no picture must not keep the application from starting. It comes up at the
// current drive, and the file list has no rows at all, not even "[none]".
TEST(Browser, CommandLineNamingNoPictureIsIgnored) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("readme.txt"));
    RunningApp app(pictures.file(QStringLiteral("readme.txt")));
    EXPECT_TRUE(app.started);
    EXPECT_EQ(app.mainWindow().pathLabel().caption(), app.mainWindow().driveList().currentText());
    EXPECT_EQ(app.mainWindow().fileList().listCount(), 0);
}

// No folder has been walked to, so no picture is selected. The hint appears in the info label
// itself and not as a message.
TEST(Browser, InfoLabelClickWithoutAPicture) {
    RunningApp app;
    app.finishStartup();
    clickOn(app.mainWindow().infoLabel());
    EXPECT_EQ(app.mainWindow().infoLabel().caption(),
              QStringLiteral("you must choose an image first."));
}

} // namespace
} // namespace kelvaro::testing
