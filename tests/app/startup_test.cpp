/*
 * Runs the program from its start through the splash to the ready main window, and checks what a
 * person sees at each stage. Tests that need their own splash timing build an Application directly
 * on test doubles, while the others use RunningApp, whose preparation step alters the program
 * folder before start-up reads it. Until the splash is done the windows are disabled, so tests
 * that press shortcuts call finishStartup first. The doubles record messages, started programs,
 * printed pages and requests to end the program, and the tests read those records back.
 */
#include "app/splashwindow.h"
#include "fixtures.h"
#include "input.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace kelvaro::testing {
namespace {

// Follows the splash from start to its third tick. The test inspects it while it is up, then runs
// the event loop until the state reports it done.
TEST(Startup, SplashWaitsForItsThirdTickWithTheWindowsDisabled) {
    ProgramFolder folder;
    auto doubles = makeTestPlatform();
    // Ticks slow enough that the click below lands while the splash is up.
    doubles.platform.intervals.splashTickMs = 200;
    // The platform is moved into the application, so the tick interval has to be set before this
    // line. The folder is declared earlier and therefore outlives the application that uses its
    // path.
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.start(QString()));
    auto& splash = app.splash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(child<Label>(splash, "lblstatus").caption(), QStringLiteral("waiting for timer..."));
    EXPECT_EQ(child<Label>(splash, "lblversion").caption(), QStringLiteral("Version 4.0.4"));
    // This label belongs to the About box, which reuses the same window; during start-up it stays
    // hidden.
    EXPECT_TRUE(child<Label>(splash, "Label2").isHidden());
    EXPECT_FALSE(app.mainWindow().isEnabled());
    EXPECT_FALSE(app.imageWindow().isEnabled());

    // Clicking the picture during start-up does not close the window early, and
    // the disabled main window takes no keys.
    clickOn(child<Label>(splash, "Image1"));
    EXPECT_TRUE(splash.isVisible());
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::manual).shortcut());
    EXPECT_EQ(shownWindow("helpwindow"), nullptr);
    // Three ticks of 200 ms leave about 600 ms for the checks above. On a slower run they would
    // say nothing about the splash, and this line reports that.
    EXPECT_FALSE(app.state().splashDone()) << "the checks above ran after the splash";

    // The wait keeps the event loop running so the timer can tick. Its limit of 5000 ms is far
    // above the 600 ms the ticks need.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.state().splashDone(); }, 5000));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.ticks(), 3);
    EXPECT_TRUE(app.mainWindow().isEnabled());
    EXPECT_TRUE(app.imageWindow().isEnabled());
}

// Started with a picture, the program puts it on the screen at once: the main and
// image windows are shown, disabled, with the picture painted in the image window
// while the splash still counts its ticks. What the screen shows is read back
// (the windows' own pixels, on a real X server the screen's).
TEST(Startup, CommandLinePictureIsOnScreenWhileTheSplashCounts) {
    // A colour unlikely to be found elsewhere on the screen, so a match means the picture itself
    // was painted.
    const QColor colour(40, 160, 90);
    PictureFolder pictures;
    pictures.picture(QStringLiteral("first.bmp"), 120, 90, colour);
    // A second picture of another colour in the same folder: if it were shown instead of the named
    // one, the colour check would fail.
    pictures.picture(QStringLiteral("second.bmp"), 120, 90, Qt::red);
    const auto named = pictures.file(QStringLiteral("first.bmp"));
    ProgramFolder folder;
    auto doubles = makeTestPlatform();
    // Ticks slow enough that everything below happens before the third.
    doubles.platform.intervals.splashTickMs = 3000;
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.start(named));

    auto& image = app.imageWindow();
    // Start only asks for the windows to be shown. Their pixels can be read from the screen only
    // once the windowing system has exposed them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.mainWindow()));
    // Reads a 4 by 4 square around the middle of the picture from the screen, not from the widget,
    // so a picture that was loaded but never painted does not count. The null check comes first
    // because an empty grab has no pixel to compare.
    const auto onScreen = [&] {
        const auto* picture = &image.pictureLabel();
        const auto centre = picture->mapToGlobal(picture->rect().center());
        const auto shot = image.screen()->grabWindow(0, centre.x() - 2, centre.y() - 2, 4, 4);
        return !shot.isNull() && shot.toImage().pixelColor(1, 1) == colour;
    };
    EXPECT_TRUE(QTest::qWaitFor(onScreen, 4000)) << "the picture was not painted";
    EXPECT_EQ(app.mainWindow().fileList().text(), QStringLiteral("first.bmp"));
    EXPECT_TRUE(app.splash().isVisible());
    EXPECT_FALSE(app.mainWindow().isEnabled());
    EXPECT_FALSE(image.isEnabled());
    EXPECT_FALSE(app.state().splashDone()) << "the checks above ran after the splash";
}

// A picture large enough to stand where the splash stands does not hide it: the
// splash counts on top, also where no window manager keeps it there.
TEST(Startup, SplashStaysAboveALargeCommandLinePicture) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only a real X server stacks the windows";
    const QColor colour(40, 160, 90);
    PictureFolder pictures;
    const auto screen = QGuiApplication::primaryScreen()->geometry();
    // Nearly fills the screen: on one of 1920 by 1080 the picture is 1620 by 980, enough to reach
    // the splash.
    pictures.picture(QStringLiteral("large.bmp"), screen.width() - 300, screen.height() - 100,
                     colour);
    ProgramFolder folder;
    auto doubles = makeTestPlatform();
    doubles.platform.intervals.splashTickMs = 3000;
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.start(pictures.file(QStringLiteral("large.bmp"))));
    auto& image = app.imageWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.splash()));
    const auto splashCentre = app.splash().frameGeometry().center();
    // If the picture did not lie where the splash stands, the stacking could not be judged, so the
    // test stops here.
    ASSERT_TRUE(image.frameGeometry().contains(splashCentre)) << "the picture does not reach it";
    const auto seen = [&] {
        const auto shot = image.screen()->grabWindow(0, splashCentre.x(), splashCentre.y(), 1, 1);
        return shot.isNull() ? QColor() : shot.toImage().pixelColor(0, 0);
    };
    // The picture's colour beside the splash shows the picture is painted.
    const auto besideSplash = app.splash().frameGeometry().topLeft() - QPoint(8, 8);
    // The point lies 8 pixels left of and above the corner of the splash. Waiting for the
    // picture's colour there must come before the check below, which would also hold while nothing
    // had been painted yet.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto shot =
                image.screen()->grabWindow(0, besideSplash.x(), besideSplash.y(), 1, 1);
            return !shot.isNull() && shot.toImage().pixelColor(0, 0) == colour;
        },
        4000));
    EXPECT_NE(seen(), colour) << "the picture hides the splash";
    EXPECT_FALSE(app.state().splashDone()) << "the checks above ran after the splash";
}

// The splash closes only when its ticks have run out and start-up has finished, whichever comes
// last. Here the message holds start-up back past the third tick, so the splash must be gone as
// soon as start returns, with no further waiting.
TEST(Startup, SplashClosesAsSoonAsAHeldUpStartFinishes) {
    PictureFolder pictures;
    // Plain text under a picture's name, so the file is found but cannot be loaded as an image.
    pictures.text(QStringLiteral("broken.jpg"));
    ProgramFolder folder;
    auto doubles = makeTestPlatform();
    // The failure message of the command-line picture waits while the splash timer ticks.
    doubles.messages->whileWaiting = [] { QTest::qWait(200); };
    // Kept as a pointer so the recorded messages can still be read after the platform has been
    // moved into the application.
    auto* messages = doubles.messages;
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.start(pictures.file(QStringLiteral("broken.jpg"))));
    // The named picture is the only one loaded, and its failure is told once.
    EXPECT_EQ(messages->texts,
              QStringList{"There was an error with this image. It will not be displayed."});
    EXPECT_EQ(app.splash().ticks(), 3);
    EXPECT_FALSE(app.splash().isVisible());
    EXPECT_TRUE(app.state().splashDone());
    EXPECT_TRUE(app.mainWindow().isEnabled());
}

// The preparation step removes the settings file after the folder has been set up and before the
// program starts. Start-up must then report failure and show exactly one message.
TEST(Startup, MissingSettingsFileEndsTheProgram) {
    RunningApp app(QString(), ProgramFolder::defaultSettings(), {},
                   [](const ProgramFolder& folder) {
                       EXPECT_TRUE(QFile::remove(folder.file(QStringLiteral("10000000.dat"))));
                   });
    EXPECT_FALSE(app.started);
    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{"Important files are missing from Kelvaro.  Please reinstall."});
}

TEST(Startup, SettingsAreReadIntoTheSharedState) {
    // The values are given in the order seconds, start at first picture, loop, password, browser,
    // editor. "0" and "1" are read as false and true.
    RunningApp app(QString(), Settings{".5", "0", "1", "", "/usr/bin/firefox", "/usr/bin/gimp"});
    EXPECT_EQ(app.state().options().seconds, QStringLiteral(".5"));
    // The seconds are text and may be a fraction without a leading zero: ".5" is half a second, so
    // 500 ms.
    EXPECT_EQ(app.state().options().slideIntervalMs, 500);
    EXPECT_FALSE(app.state().options().startAtFirstPicture);
    EXPECT_TRUE(app.state().options().loop);
    EXPECT_EQ(app.state().options().browser, QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(app.state().options().editor, QStringLiteral("/usr/bin/gimp"));
}

// A leftover is recognised by its name and its age together. Files that miss either condition must
// survive the start.
TEST(Startup, OldLeftoversOfInterruptedSavesAreRemoved) {
    // Names as an interrupted save leaves them, beside the settings and in data/.
    const QStringList old = {".10000000.dat.1234567", "data/.sunset.dat.42"};
    // Each of these fails one condition: the first has a leftover's name but is fresh, the second
    // is a real data file without the leading dot and trailing number, and the third is not built
    // on a .dat name.
    const QStringList kept = {"data/.sunset.dat.43", "data/sunset.dat", ".notes.txt.42"};
    RunningApp app(QString(), ProgramFolder::defaultSettings(), {},
                   [&](const ProgramFolder& folder) {
                       // Two minutes back is old enough for a file to count as abandoned, while a
                       // fresh one might belong to a save still under way.
                       const auto past = QDateTime::currentDateTime().addSecs(-120);
                       for (const QString& name : old + kept) {
                           QFile file(folder.file(name));
                           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                           file.write("x");
                           // Writes the buffered byte now. Left until the file closes, the write
                           // would come after the time is set below and make the file look new
                           // again.
                           file.flush();
                           if (name != kept[0])
                               file.setFileTime(past, QFileDevice::FileModificationTime);
                       }
                   });
    for (const QString& name : old)
        EXPECT_FALSE(QFile::exists(app.folder.file(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(app.folder.file(name))) << name.toStdString();
}

TEST(Startup, MainWindowLayout) {
    RunningApp app;
    auto& main = app.mainWindow();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Kelvaro 4"));
    EXPECT_EQ(main.centralWidget()->size(), QSize(209, 373));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_TRUE(main.packageList().isHidden());
    // No companion tools were placed in the program folder for this start, so their two menu items
    // stay hidden.
    EXPECT_FALSE(main.menuItem(MenuItem::html).isVisible());
    EXPECT_FALSE(main.menuItem(MenuItem::thumbnails).isVisible());
}

// Skins, messages and accessibility tools know the main window's controls, menus
// and menu items by these object names.
TEST(Startup, MainWindowPartsKeepTheirObjectNames) {
    RunningApp app;
    auto& main = app.mainWindow();
    // Addresses are compared, so the name and the accessor must lead to the very same control, not
    // merely to two of the same kind.
    EXPECT_EQ(&child<QComboBox>(main, "Drive1"), &main.driveList());
    EXPECT_EQ(&child<Label>(main, "filepath"), &main.pathLabel());
    EXPECT_EQ(&child<ListBox>(main, "dirlist"), &main.folderList());
    EXPECT_EQ(&child<ListBox>(main, "filelist"), &main.fileList());
    EXPECT_EQ(&child<ListBox>(main, "kvflist"), &main.packageList());
    EXPECT_EQ(&child<Label>(main, "txtdata"), &main.infoLabel());
    EXPECT_EQ(&child<QTimer>(main, "ss_timer"), &main.slideTimer());
    // Lists the items in the order they appear in the menu. The empty name among the image items
    // is an entry without an object name, and it has to be listed to keep the positions right.
    const struct {
        const char* menu;
        QString title;
        QStringList items;
    } menus[] = {
        {"file_menu",
         "&File",
         {"file_createkvf", "file_savekvf", "file_thumbnails", "file_html", "file_options",
          "file_print", "exit_menu"}},
        {"image_menu",
         "&Image",
         {"image_rename", "image_delete", "image_edit", "image_describe", "image_search",
          "image_slideshow", "", "image_alltypes"}},
        {"menu_help", "&Help", {"help_manual", "help_about"}},
    };
    for (const auto& menu : menus) {
        auto& shown = child<QMenu>(main, menu.menu);
        EXPECT_EQ(shown.title(), menu.title);
        QStringList items;
        for (const auto* action : shown.actions())
            items.append(action->objectName());
        EXPECT_EQ(items, menu.items) << menu.menu;
    }
    // Ties each MenuItem value to its object name. Image_describe appears only in the menu table
    // above.
    const std::pair<MenuItem, const char*> items[] = {
        {MenuItem::createPackage, "file_createkvf"},
        {MenuItem::savePackagePicture, "file_savekvf"},
        {MenuItem::thumbnails, "file_thumbnails"},
        {MenuItem::html, "file_html"},
        {MenuItem::options, "file_options"},
        {MenuItem::print, "file_print"},
        {MenuItem::exit, "exit_menu"},
        {MenuItem::rename, "image_rename"},
        {MenuItem::remove, "image_delete"},
        {MenuItem::edit, "image_edit"},
        {MenuItem::search, "image_search"},
        {MenuItem::slideShow, "image_slideshow"},
        {MenuItem::allTypes, "image_alltypes"},
        {MenuItem::manual, "help_manual"},
        {MenuItem::about, "help_about"},
    };
    for (const auto& [item, name] : items)
        EXPECT_EQ(main.menuItem(item).objectName(), QLatin1String(name));
}

// Every item of the main window's menus, chosen as a person chooses it: its
// shortcut pressed on the main window, where the file list has the focus after
// the pick, or a click through its menu when it has none. Each row checks what the
// person then sees and puts it away again.
TEST(Startup, EveryMenuItemDoesItsWorkWhenChosen) {
    // Sets up one program for all the rows: a folder with one picture, an editor in the settings,
    // and both companion tools so that their menu items are visible.
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"), 40, 30);
    RunningApp app(QString(), Settings{"5", "1", "0", "", "", "/opt/paint/editor"},
                   {QStringLiteral("kv_html"), QStringLiteral("kv_thumb")});
    app.finishStartup();
    QTemporaryDir out;
    // Printing goes to a file in a temporary folder, so the print row can check that a page was
    // really produced.
    app.doubles.printer->outputFile = out.filePath(QStringLiteral("page.pdf"));
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    clickRow(main.fileList(), QStringLiteral("a.jpg"));
    ASSERT_EQ(main.fileList().text(), QStringLiteral("a.jpg"));
    ASSERT_TRUE(main.fileList().hasFocus());
    auto& messages = *app.doubles.messages;
    auto& started = app.doubles.programs->started;

    // The window of that name is on screen; a person then closes it, and the
    // windowing system hands the activation back before the next item is chosen.
    const auto windowShown = [](const char* name) {
        auto* window = shownWindow(name);
        EXPECT_NE(window, nullptr) << name << " is not shown";
        if (window)
            window->close();
        QCoreApplication::processEvents();
        settle();
    };
    const auto startedWith = [&](const QString& program, const QString& argument) {
        // The assertion leaves only this lambda, but that is enough to keep started[0] from being
        // read when no program was started.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, program);
        EXPECT_EQ(started[0].arguments, QStringList{argument});
    };
    const auto tool = [&](const char* name) {
        return app.state().toolFile(QString::fromLatin1(name));
    };

    // The function in the last column both checks the effect and undoes it by closing whatever was
    // opened. The next row relies on that, as it needs the main window enabled.
    const struct {
        QAction* item;
        const char* caption;
        QKeySequence shortcut;
        std::function<void()> seen;
    } items[] = {
        {&child<QAction>(main, "file_createkvf"), "&Create .KVF", Qt::CTRL | Qt::Key_C,
         [&] { windowShown("frmkvfsave"); }},
        {&child<QAction>(main, "file_savekvf"), "&save image from .KVF", Qt::CTRL | Qt::Key_S,
         [&] {
             // The selected picture lies in an ordinary folder and no package is open, so the item
             // can only explain what it needs.
             EXPECT_EQ(main.infoLabel().caption(),
                       QStringLiteral("You must be in a .KVF with image selected to save."));
         }},
        {&child<QAction>(main, "file_thumbnails"), "view &Thumbnails", Qt::CTRL | Qt::Key_T,
         [&] { startedWith(tool("kv_thumb"), main.currentFolder()); }},
        {&child<QAction>(main, "file_html"), "Create &HTML", Qt::CTRL | Qt::Key_H,
         [&] { startedWith(tool("kv_html"), main.currentFolder()); }},
        {&child<QAction>(main, "file_options"), "&Options", Qt::CTRL | Qt::Key_O,
         [&] {
             // The main window is disabled while the options are open and must be enabled again
             // once they are closed.
             EXPECT_FALSE(main.isEnabled());
             windowShown("frmoptions");
             EXPECT_TRUE(main.isEnabled());
         }},
        {&child<QAction>(main, "file_print"), "&Print", Qt::CTRL | Qt::Key_P,
         [&] {
             EXPECT_EQ(app.doubles.printer->pagesPrinted, 1);
             EXPECT_TRUE(QFile::exists(app.doubles.printer->outputFile));
             EXPECT_EQ(main.infoLabel().caption(), QStringLiteral("print complete."));
         }},
        {&child<QAction>(main, "exit_menu"), "e&Xit", Qt::CTRL | Qt::Key_X,
         [&] { EXPECT_EQ(app.doubles.endProgramCalls, 1); }},
        {&child<QAction>(main, "image_rename"), "&Rename", Qt::CTRL | Qt::Key_R,
         [&] {
             EXPECT_FALSE(main.isEnabled());
             windowShown("frmrename");
             EXPECT_TRUE(main.isEnabled());
         }},
        {&child<QAction>(main, "image_delete"), "&Delete", Qt::CTRL | Qt::Key_D,
         [&] {
             // The question mark is passed as part of the file name, which gives the picture's
             // full path followed by the end of the question.
             EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Are you sure you wish to "
                                                                  "delete ") +
                                                   pictures.file(QStringLiteral("a.jpg?"))});
             // No is the default button, so pressing Enter by habit does not delete the picture.
             // The file must still exist after the answer.
             EXPECT_EQ(messages.buttonSets.back(), Buttons::yesNoDefaultNo);
             EXPECT_TRUE(QFile::exists(pictures.file(QStringLiteral("a.jpg")))) << "answered No";
         }},
        {&child<QAction>(main, "image_edit"), "&Edit", QKeySequence(),
         [&] {
             startedWith(QStringLiteral("/opt/paint/editor"),
                         main.folderText() + QStringLiteral("a.jpg"));
         }},
        {&child<QAction>(main, "image_search"), "&Search", Qt::CTRL | Qt::Key_E,
         [&] { windowShown("frmsearch"); }},
        {&child<QAction>(main, "image_slideshow"), "S&lide Show", Qt::CTRL | Qt::Key_L,
         [&] {
             // The slide show takes over the screen and disables the main window. A click anywhere
             // on it has to undo all three: the window, the state's slide show flag and the
             // disabling.
             auto& full = app.app->fullScreen();
             EXPECT_TRUE(full.isVisible());
             EXPECT_TRUE(app.state().slideshowOn(SlideShowKind::folder));
             EXPECT_FALSE(main.isEnabled());
             clickOn(full);
             EXPECT_FALSE(full.isVisible());
             EXPECT_FALSE(app.state().slideshowOn(SlideShowKind::folder));
             EXPECT_TRUE(main.isEnabled());
         }},
        {&child<QAction>(main, "help_manual"), "&Manual", Qt::Key_F1,
         [&] { windowShown("helpwindow"); }},
        {&child<QAction>(main, "help_about"), "&About", Qt::CTRL | Qt::Key_F1,
         [&] {
             // The About box is the splash window shown again, now with its link label visible. A
             // click on its picture puts it away.
             auto& about = app.app->splash();
             EXPECT_TRUE(about.isVisible());
             EXPECT_TRUE(child<Label>(about, "Label2").isVisible());
             clickOn(child<Label>(about, "Image1"));
             EXPECT_FALSE(about.isVisible());
         }},
    };
    // First each by its shortcut (Edit, which has none, through its menu), then
    // each through its menu by mouse.
    for (const bool byMenu : {false, true}) {
        for (const auto& item : items) {
            SCOPED_TRACE(item.item->objectName().toStdString() + (byMenu ? " by menu" : ""));
            EXPECT_EQ(item.item->text(), QString::fromLatin1(item.caption));
            EXPECT_EQ(item.item->shortcut(), item.shortcut);
            // The records are emptied before each row, because the checks compare the whole list
            // of messages and expect exactly one started program.
            messages.texts.clear();
            started.clear();
            app.doubles.endProgramCalls = 0;
            app.doubles.printer->pagesPrinted = 0;
            // Without this, a caption left by an earlier round could satisfy a row whose item did
            // nothing.
            main.infoLabel().setCaption(QString());
            // Each item starts from the main window, as a person at it does.
            ASSERT_TRUE(main.isEnabled());
            if (byMenu || item.shortcut.isEmpty()) {
                // The menu is looked up from the action itself, as the first object it was added
                // to. If there is none, value(0) gives null and the assertion below stops the
                // test.
                auto* menu = qobject_cast<QMenu*>(item.item->associatedObjects().value(0));
                ASSERT_NE(menu, nullptr);
                chooseMenuItem(*menu, *item.item);
            } else {
                pressShortcut(main, item.shortcut);
            }
            item.seen();
            // Checked after each row and not just for Exit, so an item that wrongly asked to end
            // the program is caught where it happens.
            EXPECT_EQ(app.doubles.endProgramCalls,
                      item.item == &main.menuItem(MenuItem::exit) ? 1 : 0)
                << "only e&Xit ends the program";
        }
    }

    // The item without a shortcut is reached from the keyboard too: Alt+I opens
    // the Image menu, E chooses Edit.
    started.clear();
    pressShortcut(main, QKeySequence(Qt::ALT | Qt::Key_I));
    auto& imageMenu = child<QMenu>(main, "image_menu");
    // The key must wait until the menu is open. It is then sent to the menu itself, where a plain
    // E selects the entry marked with that letter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return imageMenu.isVisible(); }, 1000));
    QTest::keyClick(&imageMenu, Qt::Key_E);
    EXPECT_FALSE(imageMenu.isVisible());
    startedWith(QStringLiteral("/opt/paint/editor"), main.folderText() + QStringLiteral("a.jpg"));
}

TEST(Startup, ImageWindowStandsBesideTheMainWindow) {
    RunningApp app;
    const auto& image = *app.state().imageWindow();
    EXPECT_TRUE(image.isVisible());
    EXPECT_EQ(image.pictureLabel().size(), QSize(202, 102));
    EXPECT_EQ(image.geometry().top(), app.mainWindow().geometry().top());
    // Compares the left edge with the main window's right edge, so the two windows may not
    // overlap; their tops are level.
    EXPECT_GT(image.geometry().left(), app.mainWindow().geometry().right());
    // The user cannot close it.
    EXPECT_FALSE(const_cast<ImageWindow&>(image).close());
    // close() returns false when a window refuses the close event, and the window then stays on
    // screen.
    EXPECT_TRUE(image.isVisible());
}

TEST(Startup, SkinPictureIsTheImageWindowsFirstPicture) {
    RunningApp app(
        QString(), ProgramFolder::defaultSettings(), {}, [](const ProgramFolder& folder) {
            // The picture is deliberately smaller than the window, so the size checks below can
            // tell a window that adapted to it from one that kept its design size.
            QImage first(60, 30, QImage::Format_RGB32);
            first.fill(Qt::magenta);
            EXPECT_TRUE(first.save(folder.file(QStringLiteral("custom/firstimage.bmp")), "BMP"));
        });
    ASSERT_TRUE(app.started);
    auto& image = app.app->imageWindow();
    EXPECT_EQ(image.pictureLabel().pixmap().size(), QSize(60, 30));
    // The window keeps its design size until a picture is chosen.
    EXPECT_EQ(image.size(), QSize(202, 102));
    // On screen the picture keeps its colours while the splash keeps the window disabled.
    ASSERT_FALSE(image.isEnabled());
    const auto shown = image.grab().toImage();
    // Translates the middle of the label into the window's own coordinates, since the grabbed
    // image begins at the window's corner and not at the label's.
    const auto place = image.pictureLabel().mapTo(&image, image.pictureLabel().rect().center());
    EXPECT_EQ(shown.pixelColor(place), QColor(Qt::magenta));
}

TEST(Startup, AboutBoxShowsTheLinkAndClosesOnThePicture) {
    RunningApp app;
    app.finishStartup();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::about).shortcut());
    auto& splash = app.app->splash();
    ASSERT_EQ(shownWindow<SplashWindow>(), &splash);
    EXPECT_TRUE(child<Label>(splash, "Label2").isVisible());
    // Start-up writes a waiting text here; in the About box the line is empty.
    EXPECT_EQ(child<Label>(splash, "lblstatus").caption(), QString());
    EXPECT_EQ(child<Label>(splash, "lblversion").caption(), QStringLiteral("Version 4.0.4"));
    EXPECT_TRUE(app.mainWindow().isEnabled()) << "the About box blocks nothing";

    // The default settings name no browser, so the link can only answer with a message and must
    // start nothing.
    clickOn(child<Label>(splash, "Label2"));
    EXPECT_EQ(app.doubles.messages->texts.size(), 1);
    EXPECT_TRUE(app.doubles.messages->texts.last().startsWith(
        QStringLiteral("You don't have your default Internet browser set.  Either set it under "
                       "options, or visit http")));
    EXPECT_TRUE(app.doubles.programs->started.empty());
    // Neither the link nor the version text may close the box; the click on the picture that
    // follows is the one that does.
    clickOn(child<Label>(splash, "Label2"));
    clickOn(child<Label>(splash, "lblversion"));
    EXPECT_TRUE(splash.isVisible()) << "only the picture closes it";
    clickOn(child<Label>(splash, "Image1"));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(shownWindow<SplashWindow>(), nullptr);

    // Shown again, it is the About box again.
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::about).shortcut());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(child<Label>(splash, "Label2").isVisible());
    // The splash timer must stay stopped, or its ticks could close the About box by themselves.
    EXPECT_FALSE(child<QTimer>(splash, "Timer1").isActive());
}

// The browser path contains a space, which shows that the setting is taken as one program name and
// not split into a program and its arguments.
TEST(Startup, HomePageLinkStartsTheBrowserWithTheAddressAsOneArgument) {
    RunningApp app(QString(), Settings{"5", "1", "0", "", "/opt/my browser/run", ""});
    app.finishStartup();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::about).shortcut());
    clickOn(child<Label>(app.app->splash(), "Label2"));
    ASSERT_EQ(app.doubles.programs->started.size(), 1u);
    EXPECT_EQ(app.doubles.programs->started[0].program, QStringLiteral("/opt/my browser/run"));
    // The sizes are asserted before the first elements are read, as indexing an empty list is not
    // allowed.
    ASSERT_EQ(app.doubles.programs->started[0].arguments.size(), 1);
    EXPECT_TRUE(
        app.doubles.programs->started[0].arguments[0].startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    EXPECT_TRUE(app.app->splash().isVisible());
}

// The double only counts requests to end the program, so a single running program can be asked
// three times, by shortcut, by menu and by the close box, with the count rising by one each time.
TEST(Startup, ExitAndTheCloseBoxEndTheProgramAtOnce) {
    RunningApp app;
    app.finishStartup();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::exit).shortcut());
    EXPECT_EQ(app.doubles.endProgramCalls, 1);
    chooseMenuItem(app.mainWindow().menuItem(MenuItem::exit));
    EXPECT_EQ(app.doubles.endProgramCalls, 2);
    // The close box: the windowing system asks the window to close.
    app.mainWindow().close();
    EXPECT_EQ(app.doubles.endProgramCalls, 3);
    // Ending asks no question on any of the three ways.
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

// Only one of the two tools is placed in the folder, so each item has to follow its own file:
// thumbnails appears and HTML stays hidden.
TEST(Startup, CompanionToolItemsFollowTheProgramFolder) {
    RunningApp app(QString(), ProgramFolder::defaultSettings(), {QStringLiteral("kv_thumb")});
    ASSERT_TRUE(app.started);
    EXPECT_FALSE(app.mainWindow().menuItem(MenuItem::html).isVisible());
    EXPECT_TRUE(app.mainWindow().menuItem(MenuItem::thumbnails).isVisible());
}

} // namespace
} // namespace kelvaro::testing
