/*
 * Plays folder slide shows and opens the full-screen view in a running program, driven by clicks
 * and keys. Each show case fills a folder, walks to it, selects an entry and starts the show; a
 * ShowTrace then records lines to compare with the expected ones. The show ends by itself or
 * through stop(), after which expectIdle() checks that windows, timer and state are at rest again,
 * as it also does after a refused show and a closed view. The last test covers the caption in the
 * full-screen window.
 */
#include "platform/label.h"
#include "platform/listbox.h"
#include "showtrace.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

const QString kPackageMessage = QStringLiteral("b.kvf not supported in slide show.");
const QString kBadPicture =
    QStringLiteral("There was an error with this image. It will not be displayed.");

// A GIF whose header promises a picture that never follows.
const QByteArray kCutGif("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13);
const QString kCannotView = QStringLiteral("This image cannot be viewed.");

// With a width above 0 the test writes a real picture of that size; otherwise it writes the
// content as it stands, whatever the name's ending claims.
struct FileSpec {
    const char* name;
    int width = 0; // 0: a file that holds no picture
    int height = 0;
    QByteArray content = "not a picture";
};

// How a person ends a show: a click on the full-screen window, or Esc.
enum class Stop { click, escape };

// The input goes to the full-screen window because the main window and the image window are
// disabled while a show runs.
void stop(RunningApp& app, Stop how) {
    auto& screen = *app.state().fullScreenWindow();
    if (how == Stop::click)
        clickOn(screen);
    else
        pressKey(screen, Qt::Key_Escape);
}

// Image › Slide Show by its shortcut on the main window.
void startShow(RunningApp& app) {
    // The key is read from the menu item, so a changed shortcut needs no change here.
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::slideShow).shortcut());
}

// Everything a show or the full-screen view switches must be back: both state flags off, the timer
// stopped, the view hidden, and both windows enabled. The image window must also repaint again,
// since updates left off would freeze its picture.
void expectIdle(RunningApp& app) {
    const auto& m = app.state();
    EXPECT_FALSE(m.slideshowOn(SlideShowKind::folder));
    EXPECT_FALSE(m.fullScreenOn());
    EXPECT_FALSE(app.mainWindow().slideTimer().isActive());
    EXPECT_FALSE(m.fullScreenWindow()->isVisible());
    EXPECT_TRUE(app.mainWindow().isEnabled());
    EXPECT_TRUE(m.imageWindow()->isEnabled());
    EXPECT_TRUE(m.imageWindow()->updatesEnabled());
}

TEST(FolderShow, PlaysTheFileListByItsSettings) {
    const std::vector<FileSpec> example{{"a.jpg", 30, 20}, {"b.kvf"}, {"c.gif", 40, 30}};
    const QString a = QStringLiteral("30x20 | ");
    // b.kvf brings no picture of its own, so the size is still that of a.jpg, shown before it, and
    // the message stands beside it. The unreadable pictures in the cases below follow the same
    // pattern.
    const QString b = QStringLiteral("30x20 + ") + kPackageMessage + " | " + kPackageMessage;
    const QString c = QStringLiteral("40x30 | ");
    const QString finished = QStringLiteral("closed | Slide show finished.");
    // Started on the selected entry, nothing is selected anew at the start.
    const QString cStarted = QStringLiteral("40x30 | slide show started.");
    // The settings are passed as text. With firstimage "1" the show begins at a.jpg whatever is
    // selected; with "0" it begins at the selected entry, so starting on c.gif, the last one,
    // leaves a single picture before the end. The values "yes" and "" must act as "0" does, giving
    // the same two lines.
    const struct {
        const char* name;
        std::vector<FileSpec> files;
        const char* firstimage;
        const char* loop;
        const char* selected;
        int stopAfter; // lines recorded before the person stops the show; 0: none
        Stop how;
        QStringList lines;
    } cases[] = {
        {"from the first entry", example, "1", "0", "c.gif", 0, Stop::click, {a, b, c, finished}},
        {"looping until clicked",
         example,
         "1",
         "1",
         "b.kvf",
         7,
         Stop::click,
         {a, b, c, a, b, c, a}},
        {"looping until Esc", example, "1", "1", "a.jpg", 4, Stop::escape, {a, b, c, a}},
        {"from the selected entry",
         example,
         "0",
         "0",
         "c.gif",
         0,
         Stop::click,
         {cStarted, finished}},
        {"one picture looping", {{"a.jpg", 30, 20}}, "1", "1", "a.jpg", 3, Stop::click, {a, a, a}},
        {"a picture that cannot be read",
         {{"a.jpg", 30, 20}, {"bad.jpg"}, {"c.gif", 40, 30}},
         "1",
         "0",
         "a.jpg",
         0,
         Stop::click,
         {a, "30x20 + " + kBadPicture + " | " + kBadPicture, c, finished}},
        {"a picture that cannot be decoded",
         {{"a.jpg", 30, 20}, {"broken.gif", 0, 0, kCutGif}, {"c.gif", 40, 30}},
         "1",
         "0",
         "a.jpg",
         0,
         Stop::click,
         {a, "30x20 + " + kCannotView + " | " + kCannotView, c, finished}},
        {"settings that are no numbers",
         example,
         "yes",
         "",
         "c.gif",
         0,
         Stop::click,
         {cStarted, finished}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFolder pictures;
        for (const auto& file : c.files) {
            // Files are written before the program walks to the folder, so its list already holds
            // all of them.
            if (file.width > 0)
                pictures.picture(file.name, file.width, file.height);
            else
                pictures.text(file.name, file.content);
        }
        RunningApp app(QString(), showSettings(c.firstimage, c.loop));
        app.finishStartup();
        QStringList packagesOpened;
        QObject::connect(&app.state(), &AppState::packageListRequested,
                         [&](const QString& path) { packagesOpened.append(path); });
        app.walkTo(pictures.path());
        clickRow(app.mainWindow().fileList(), QString::fromLatin1(c.selected));
        ASSERT_EQ(app.mainWindow().fileList().text(), QString::fromLatin1(c.selected));
        // Selecting b.kvf before the show may itself ask for its package list. Emptying the record
        // here means that the check at the end counts only requests made from the start of the
        // show on.
        packagesOpened.clear();

        startShow(app);
        ShowTrace trace(app.state(), app.mainWindow().slideTimer(), app.mainWindow().infoLabel());
        EXPECT_TRUE(app.state().slideshowOn(SlideShowKind::folder));
        EXPECT_EQ(app.mainWindow().slideTimer().interval(), 100);
        EXPECT_FALSE(app.mainWindow().isEnabled());
        EXPECT_FALSE(app.state().imageWindow()->isEnabled());

        if (c.stopAfter > 0) {
            // A looping show has no end to wait for, so it is stopped after a set number of lines.
            // Seven lines over three files make two full rounds and the start of a third: a, b, c,
            // a, b, c, a.
            ASSERT_TRUE(trace.waitForLines(c.stopAfter));
            stop(app, c.how);
            EXPECT_EQ(app.mainWindow().infoLabel().caption(),
                      QStringLiteral("slide show stopped."));
            // Only the first stopAfter lines are compared, as stopping the show may add further
            // ones.
            EXPECT_EQ(trace.lines.mid(0, c.stopAfter), c.lines);
        } else {
            ASSERT_TRUE(trace.waitForEnd());
            // A show that ends by itself is compared whole, so a surplus step or a missing closing
            // line fails the case.
            EXPECT_EQ(trace.lines, c.lines);
        }
        expectIdle(app);
        EXPECT_TRUE(packagesOpened.isEmpty());
        // Problems met during a show are reported in its captions; a message box would hold the
        // show up until someone answered it.
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    }
}

// Two ways lead to a file list without pictures: a folder that holds none, and the parent entry
// selected in a folder that does hold one.
TEST(FolderShow, RefusedWithoutPictures) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    const auto empty = pictures.folder(QStringLiteral("empty"));
    const struct {
        const char* name;
        std::function<void(RunningApp&)> walk;
    } cases[] = {
        {"empty folder", [&](RunningApp& app) { app.walkTo(empty); }},
        {"parent entry",
         [&](RunningApp& app) {
             app.walkTo(pictures.path());
             clickRow(app.mainWindow().folderList(), QStringLiteral(".."));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp app(QString(), showSettings("1", "1"));
        app.finishStartup();
        c.walk(app);
        // Makes sure that the list really is in its "[none]" state, so that the refusal below is
        // tested for the intended reason.
        ASSERT_EQ(app.mainWindow().fileList().items(), QStringList{"[none]"});
        startShow(app);
        EXPECT_EQ(app.mainWindow().infoLabel().caption(),
                  QStringLiteral("select a directory with images to run slide show."));
        expectIdle(app);
    }
}

TEST(FullScreenView, PictureClickOpensItAndAClickClosesIt) {
    const struct {
        const char* name;
        QSize picture;
        bool onPicture; // closed by a click on the picture, else on the background
    } cases[] = {
        {"small picture, background click", {30, 20}, false},
        {"picture larger than the screen, picture click", {2500, 1800}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFolder pictures;
        pictures.picture(QStringLiteral("a.jpg"), c.picture.width(), c.picture.height());
        RunningApp app;
        app.finishStartup();
        app.walkTo(pictures.path());
        ASSERT_TRUE(waitWhileBusy());
        auto& screen = *app.state().fullScreenWindow();
        const auto info = app.mainWindow().infoLabel().caption();

        // A person clicks the part of the picture that the image window shows.
        auto& picture = app.state().imageWindow()->pictureLabel();
        // The label of a 2500 by 1800 picture can reach far beyond the window, and its own centre,
        // near (1250, 900), may be clipped away. The centre of the visible region is a point a
        // person could click.
        clickAt(picture, picture.visibleRegion().boundingRect().center());
        ASSERT_TRUE(screen.isVisible());
        EXPECT_TRUE(app.state().fullScreenOn());
        EXPECT_FALSE(app.mainWindow().isEnabled());
        EXPECT_FALSE(app.state().imageWindow()->isEnabled());
        // The view is open but no show is running, so nothing may step the picture on.
        EXPECT_FALSE(app.mainWindow().slideTimer().isActive());
        // The same picture, not a copy, at its natural size, centred.
        EXPECT_EQ(screen.pictureLabel().pixmap().cacheKey(),
                  app.state().imageWindow()->pictureLabel().pixmap().cacheKey());
        EXPECT_EQ(screen.pictureLabel().size(), c.picture);
        const auto offset = screen.pictureLabel().geometry().center() - screen.rect().center();
        // QRect::center() works in whole pixels, so picture and screen can differ by one pixel on
        // each axis when one length is odd and the other even; together that makes 2.
        EXPECT_LE(offset.manhattanLength(), 2);
        EXPECT_FALSE(screen.captionLabel().isVisibleTo(&screen));

        if (c.onPicture)
            clickOn(screen.pictureLabel());
        else
            clickAt(screen, QPoint(2, 2));
        // Closing the view must also leave the info label's text as it was before the click.
        expectIdle(app);
        EXPECT_EQ(app.mainWindow().infoLabel().caption(), info);
    }
}

TEST(FullScreenView, LabelMirrorsTheInfoLabelReadably) {
    RunningApp app;
    auto& label = app.state().fullScreenWindow()->captionLabel();
    // The text is set on the main window's label alone; the caption must follow, and grow to fit
    // it.
    app.mainWindow().infoLabel().setCaption(QStringLiteral("a longer text than Comments"));
    EXPECT_EQ(label.caption(), QStringLiteral("a longer text than Comments"));
    EXPECT_EQ(label.size(), label.sizeHint());
    EXPECT_EQ(label.pos(), QPoint(8, 8));
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.autoFillBackground());
    // Equal colours would make the text invisible on its filled background.
    EXPECT_NE(label.palette().color(QPalette::Window), label.palette().color(QPalette::WindowText));
}

} // namespace
} // namespace kelvaro::testing
