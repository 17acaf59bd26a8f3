/*
 * Drives the search window's slide show from end to end: stored descriptions are searched, the
 * hits are played full screen, and the traced lines, captions and window states are compared with
 * what is expected. Each test starts a RunningApp, finishes its startup, writes the Hits and opens
 * the search window by its shortcut, in that order, because the search needs the records in the
 * store. The slide timer moves the show on, and ShowTrace records one line per tick. expectIdle is
 * the common check that a finished, stopped or refused show leaves no state behind.
 */
#include "describe/searchwindow.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "showtrace.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/listreadahead.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Three described pictures, two of them with the same name in different folders.
// One store file holds all three records, so the search finds them in the order
// they were written.
struct Hits {
    // The folder text stored with each record is the one the picture folder returns, so the hit's
    // folder and name lead back to the real file. All three names lose their last four characters
    // to the same "a", which is why they share a store file.
    explicit Hits(RunningApp& app) {
        const struct {
            const char* folder;
            const char* name;
            int width, height;
            const char* description;
        } hits[] = {
            {"one", "a.jpg", 30, 20, "first"},
            {"two", "a.jpg", 40, 30, "second"},
            {"one", "a.gif", 50, 40, "third"},
        };
        for (const auto& hit : hits) {
            const auto folder = pictures.folder(QString::fromLatin1(hit.folder));
            pictures.picture(QString::fromLatin1(hit.folder) + '/' + hit.name, hit.width,
                             hit.height);
            // The last field holds the keywords: "cat" is the word the tests search for, and "dog"
            // matches nothing.
            EXPECT_TRUE(app.state()
                            .store()
                            .write({hit.name, folder.toStdString(), hit.description, "cat"})
                            .ok());
        }
    }
    PictureFolder pictures;
};

// Types the word, presses "go" and waits while the hourglass shows the search runs.
void search(SearchWindow& window, const QString& word) {
    typeInto(window.firstWordBox(), word);
    clickOn(window.goButton());
    // A failed ASSERT returns from this helper alone, so the calling test still runs on after the
    // failure is recorded.
    ASSERT_TRUE(waitWhileBusy());
}

// Image › Search by its shortcut on the main window, then a search for `word`
// unless it is empty; the search window, or null when none opened.
SearchWindow* openSearch(RunningApp& app, const QString& word) {
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::search).shortcut());
    auto* window = shownWindow<SearchWindow>();
    if (window && !word.isEmpty())
        search(*window, word);
    return window;
}

// Image › Slide Show by its shortcut on the search window.
void startShow(SearchWindow& window) {
    pressShortcut(window, child<QAction>(window, "image_slideshow").shortcut());
}

// The main window is expected to be hidden here, as the search window is still open and takes its
// place. The image window must have both input and repainting back, since either one left off
// would outlast the show.
void expectIdle(RunningApp& app, SearchWindow& window) {
    EXPECT_FALSE(app.state().slideshowOn(SlideShowKind::search));
    EXPECT_FALSE(app.state().fullScreenOn());
    EXPECT_FALSE(window.slideTimer().isActive());
    EXPECT_FALSE(app.state().fullScreenWindow()->isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(app.state().imageWindow()->isEnabled());
    EXPECT_TRUE(app.state().imageWindow()->updatesEnabled());
    EXPECT_FALSE(app.mainWindow().isVisible());
}

// Each expected line is the picture size, then the info caption. With firstimage "0" the show
// starts at the selected hit: row 1 is already on display, so the opening line still reads "slide
// show started." and 30x20 never appears. With firstimage "1", or with no selection, it starts at
// row 0. The looping case selects row 2 yet begins at row 0, and its fourth line shows the wrap
// from the third hit back to the first.
TEST(SearchShow, PlaysTheHitsByPosition) {
    const QString first = QStringLiteral("30x20 | first");
    const QString second = QStringLiteral("40x30 | second");
    const QString third = QStringLiteral("50x40 | third");
    const QString finished = QStringLiteral("closed | Slide show finished.");
    const struct {
        const char* name;
        const char* firstimage;
        const char* loop;
        int selected;
        int clickAfter; // lines recorded before the full-screen window is clicked; 0: none
        QStringList lines;
    } cases[] = {
        {"from the first hit", "1", "0", 1, 0, {first, second, third, finished}},
        {"from the selected hit", "0", "0", 1, 0, {"40x30 | slide show started.", third, finished}},
        {"nothing selected", "0", "0", -1, 0, {first, second, third, finished}},
        {"looping until clicked", "1", "1", 2, 5, {first, second, third, first, second}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp app(QString(), showSettings(c.firstimage, c.loop));
        app.finishStartup();
        Hits hits(app);
        auto* opened = openSearch(app, QStringLiteral("cat"));
        ASSERT_NE(opened, nullptr);
        auto& window = *opened;
        ASSERT_EQ(window.hitList().items(), (QStringList{"a.jpg", "a.jpg", "a.gif"}));
        if (c.selected >= 0)
            clickRow(window.hitList(), c.selected);

        startShow(window);
        // The trace has to follow startShow: its constructor records the opening line at once and
        // connects to the timer behind the show's own step.
        ShowTrace trace(app.state(), window.slideTimer(), window.infoLabel());
        EXPECT_TRUE(app.state().slideshowOn(SlideShowKind::search));
        EXPECT_EQ(window.slideTimer().interval(), 100);
        EXPECT_FALSE(window.isEnabled());
        EXPECT_FALSE(app.state().imageWindow()->isEnabled());

        if (c.clickAfter > 0) {
            ASSERT_TRUE(trace.waitForLines(c.clickAfter));
            clickOn(*app.state().fullScreenWindow());
            EXPECT_EQ(window.infoLabel().caption(), QStringLiteral("slide show stopped."));
            // Another tick may add a line before the click takes effect, so the comparison covers
            // just the first five lines.
            EXPECT_EQ(trace.lines.mid(0, c.clickAfter), c.lines);
        } else {
            ASSERT_TRUE(trace.waitForEnd());
            EXPECT_EQ(trace.lines, c.lines);
        }
        expectIdle(app, window);
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        // Closing the search window must bring the main window back, which expectIdle has just
        // found hidden.
        pressShortcut(window, child<QAction>(window, "file_close").shortcut());
        EXPECT_TRUE(app.mainWindow().isVisible());
    }
}

TEST(SearchShow, NextHitIsDecodedAheadAndANewSearchDropsIt) {
    RunningApp app(QString(), showSettings("0", "0"));
    app.finishStartup();
    Hits hits(app);
    auto* opened = openSearch(app, QStringLiteral("cat"));
    ASSERT_NE(opened, nullptr);
    auto& window = *opened;
    auto& ahead = window.readAhead().pictures();
    // Folder and name are joined without a separator, so the folder row must end in a slash. Both
    // lists have to be read at the same row, as "a.jpg" alone fits two hits.
    const auto hitPath = [&](int row) {
        return window.hitFolders().list(row) + window.hitList().list(row);
    };

    clickRow(window.hitList(), 0);
    // Selecting row 0 sets off the decoding of row 1; without this wait isReady could be asked
    // before the decode is done.
    ahead.waitForDecodes();
    const auto second = hitPath(1);
    ASSERT_TRUE(ahead.isReady(second)) << "the same name in another folder comes next";
    clickRow(window.hitList(), 1);
    // The second hit is 40x30 and the label is two pixels larger each way. The other "a.jpg" would
    // give 32x22, so the size tells which folder was used.
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), QSize(42, 32));
    EXPECT_EQ(window.infoLabel().caption(), QStringLiteral("second"));
    EXPECT_TRUE(ahead.isReady(second)) << "kept, sharing the shown pixels";
    ahead.waitForDecodes();
    EXPECT_TRUE(ahead.isReady(hitPath(2)));

    // The word is still in its box, so this repeats the search for "cat". The held pictures must
    // go even though the hits would be the same.
    clickOn(window.goButton());
    EXPECT_EQ(ahead.heldBytes(), 0);
}

TEST(SearchShow, RefusedUntilASearchHasHits) {
    RunningApp app(QString(), showSettings("1", "0"));
    app.finishStartup();
    Hits hits(app);
    // An empty word opens the window without searching, the state the first refusal needs.
    auto* opened = openSearch(app, QString());
    ASSERT_NE(opened, nullptr);
    auto& window = *opened;
    const struct {
        const char* name;
        const char* word; // "": no search
    } refusals[] = {{"no search done", ""}, {"a search without hits", "dog"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        if (*refusal.word)
            search(window, QString::fromLatin1(refusal.word));
        startShow(window);
        EXPECT_EQ(window.infoLabel().caption(), QStringLiteral("You must do a search first."));
        expectIdle(app, window);
    }

    // The refusals must not block the window: after a search with hits the same window starts a
    // show, and Escape ends it as a click does in the looping case.
    search(window, QStringLiteral("cat"));
    startShow(window);
    EXPECT_TRUE(app.state().slideshowOn(SlideShowKind::search));
    EXPECT_TRUE(app.state().fullScreenWindow()->isVisible());
    pressKey(*app.state().fullScreenWindow(), Qt::Key_Escape);
    expectIdle(app, window);
}

} // namespace
} // namespace kelvaro::testing
