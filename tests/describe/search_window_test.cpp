/*
 * Drives the search window inside a running copy of the program by keys, clicks and closing, and
 * checks its two parallel lists, the messages, and the main, image and full-screen windows around
 * it. Records go into the store, or as raw bytes into files of the data folder, before a search
 * starts. The search reads them while the event loop runs, so a test has to wait before it looks
 * at the hits. A pipe posing as a store file keeps a search running for the tests that need one,
 * and must be let go before that search can read to its end.
 */
#include "describe/searchwindow.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "storage/descriptionstore.h"
#include "storage/recordfile.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro::testing {
namespace {

// A description record as the store holds it.
std::string storeRecord(const DescriptionRecord& fields) {
    // The record starts as blanks, so whatever the writes below leave untouched is spaces. After
    // the two-byte number the text fields start 254 bytes apart, at 2, 256, 510 and 764. The
    // search reads these bytes like any other store file, so an offset changed here alone would
    // hide the hits.
    std::string bytes(kDescriptionRecordLength, ' ');
    writeInt16(bytes, 0, 1);
    writeTextField(bytes, 2, fields.fileName);
    writeTextField(bytes, 256, fields.folder);
    writeTextField(bytes, 510, fields.description);
    writeTextField(bytes, 764, fields.keywords);
    return bytes;
}

// A store file that the search cannot read past until it is let go, as on a
// stalled disk: a pipe holding one record.
class StalledStoreFile {
public:
    StalledStoreFile(const QString& path, const DescriptionRecord& record)
        : path_(QFile::encodeName(path).toStdString()) {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("no pipe at " + path_);
        // Open for reading too, so that opening does not wait for a reader.
        writeEnd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        const auto bytes = storeRecord(record);
        // A short write is a failure too, since the search would be left waiting in the middle of
        // a record.
        if (writeEnd_ < 0 ||
            ::write(writeEnd_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            throw std::runtime_error("cannot fill the pipe at " + path_);
    }
    // Also releases the search when a test leaves early through a failed ASSERT. The pipe is a
    // local of the test body and the program a member of the fixture, so the pipe goes before the
    // program is torn down.
    ~StalledStoreFile() { letGo(); }
    StalledStoreFile(const StalledStoreFile&) = delete;
    StalledStoreFile& operator=(const StalledStoreFile&) = delete;

    // The file goes, and a search reading it comes to its end.
    void letGo() {
        // A second call does nothing, so a test may let go itself and leave the destructor to run
        // later. The name is removed before the descriptor is closed: a search started afterwards
        // finds no pipe to open, while one that is reading gets end of file once the last writer
        // is gone.
        if (writeEnd_ < 0)
            return;
        ::unlink(path_.c_str());
        ::close(writeEnd_);
        writeEnd_ = -1;
    }

private:
    std::string path_;
    // Stays open for as long as the search is to be held, because a reader that has drained a pipe
    // blocks while a writer exists. -1 means not opened or already let go.
    int writeEnd_ = -1;
};

class Searching : public ::testing::Test {
protected:
    void SetUp() override { app.finishStartup(); }

    // Ctrl+E on the main window, as the user opens the search.
    SearchWindow& open() {
        // The key comes from the menu item, so the tests follow the menu if the shortcut changes.
        pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::search).shortcut());
        settle();
        auto* window = shownWindow<SearchWindow>();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Keywords come before the description here, though after it in the record, so that a test can
    // leave the description out.
    void describe(const QString& folder, const char* name, const char* keywords,
                  const char* description = "") {
        ASSERT_TRUE(
            app.state().store().write({name, folder.toStdString(), description, keywords}).ok());
    }

    // Types the words, picks the join with the mouse and presses Enter.
    static void startSearch(SearchWindow& window, const QString& word1, const QString& join = "and",
                            const QString& word2 = QString()) {
        // Returns as soon as the keys are sent, while the search may still be reading.
        typeInto(window.firstWordBox(), word1);
        chooseInCombo(window.joinBox(), join);
        typeInto(window.secondWordBox(), word2);
        pressKey(window.firstWordBox(), Qt::Key_Return);
    }
    // The same, then waits while the hourglass shows that the search runs.
    static void search(SearchWindow& window, const QString& word1, const QString& join = "and",
                       const QString& word2 = QString()) {
        // For tests that need the complete hit list; those that look into a running search call
        // startSearch() and poll. An ASSERT that fails here ends only this helper, but the test is
        // marked as failed.
        startSearch(window, word1, join, word2);
        ASSERT_TRUE(waitWhileBusy());
    }

    // The search also reads extra .dat files placed in this folder, which is how tests below add
    // part0.dat to part29.dat and stall.dat.
    QString dataFolder() { return app.state().programFile(QStringLiteral("data")); }

    RunningApp app;
    PictureFolder pictures;
};

TEST_F(Searching, TakesTheMainWindowsPlaceUntilClosed) {
    // Both ways run in the same program, so the second round also shows that the search opens
    // again after it was closed.
    const struct {
        const char* way;
        std::function<void(SearchWindow&)> close;
    } ways[] = {
        // Ctrl+Q while the focus stands in a word box.
        {"Close item",
         [](SearchWindow& w) {
             typeInto(w.firstWordBox(), QStringLiteral("cat"));
             pressShortcut(w, child<QAction>(w, "file_close").shortcut());
         }},
        // The window system's close request, as the close box sends it.
        {"close box", [](SearchWindow& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const auto place = app.mainWindow().pos();
        auto& window = open();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Kelvaro 4"));
        EXPECT_EQ(window.pos(), place);
        EXPECT_FALSE(app.mainWindow().isVisible());
        EXPECT_FALSE(app.mainWindow().isEnabled());
        EXPECT_EQ(window.joinBox().currentText(), QStringLiteral("and"));
        EXPECT_EQ(window.joinBox().count(), 3);
        EXPECT_FALSE(window.joinBox().isEditable());
        // The folder list runs beside the hit list, row i holding the folder of hit i, but the
        // user does not see it.
        EXPECT_FALSE(window.hitFolders().isVisible());

        way.close(window);
        settle();
        EXPECT_EQ(shownWindow<SearchWindow>(), nullptr);
        EXPECT_TRUE(app.mainWindow().isVisible());
        EXPECT_TRUE(app.mainWindow().isEnabled());
    }
}

TEST_F(Searching, ListsEveryHitWithItsFolderAndLowerCasesTheWords) {
    // Three of the five records hold cat: "Black CAT sleeping" whatever its case, "wildcats"
    // inside a longer word, and "cat dog". The plain "dog" and the empty keywords must stay out.
    // Both folders have an a.jpg, so the name alone does not tell which picture was hit.
    const auto one = pictures.folder(QStringLiteral("one"));
    const auto two = pictures.folder(QStringLiteral("two"));
    describe(one, "a.jpg", "Black CAT sleeping");
    describe(two, "a.jpg", "wildcats");
    describe(two, "b.jpg", "dog");
    describe(one, "c.jpg", "cat dog");
    describe(one, "d.jpg", "");
    auto& window = open();

    search(window, QStringLiteral("Cat"));
    EXPECT_EQ(window.firstWordBox().text(), QStringLiteral("cat"));
    // Records of one store file come in file order; the files in the order the
    // folder lists them.
    QStringList found;
    for (int i = 0; i < window.hitList().listCount(); ++i)
        found.append(window.hitFolders().list(i) + window.hitList().list(i));
    EXPECT_EQ(window.hitList().listCount(), window.hitFolders().listCount());
    found.sort();
    EXPECT_EQ(found, (QStringList{one + "a.jpg", one + "c.jpg", two + "a.jpg"}));
    // indexOf gives the first a.jpg. The record for folder one was written before that for two, so
    // the next row must be the second a.jpg with its own folder.
    const auto a = window.hitList().items().indexOf(QStringLiteral("a.jpg"));
    EXPECT_EQ(window.hitFolders().list(a), one);
    EXPECT_EQ(window.hitFolders().list(a + 1), two);

    // Dog without cat: b.jpg has only "dog" and stays, while c.jpg has "cat dog" and drops out.
    // The hits of the search before must be gone from both lists.
    search(window, QStringLiteral("DOG"), QStringLiteral("not"), QStringLiteral("Cat"));
    EXPECT_EQ(window.secondWordBox().text(), QStringLiteral("cat"));
    EXPECT_EQ(window.hitList().items(), QStringList{"b.jpg"});
    EXPECT_EQ(window.hitFolders().items(), QStringList{two});
    window.close();
}

TEST_F(Searching, JoinPickedByMouseOrKeysAndSearchRunByGoOrEnter) {
    // One record has only dog, one both words and one only cat, so each join answers differently:
    // "or" gives three hits, "and" b.jpg, "not" a.jpg.
    describe(pictures.path(), "a.jpg", "dog");
    describe(pictures.path(), "b.jpg", "dog cat");
    describe(pictures.path(), "c.jpg", "cat");
    auto& window = open();
    typeInto(window.firstWordBox(), QStringLiteral("dog"));
    typeInto(window.secondWordBox(), QStringLiteral("cat"));
    using Act = std::function<void(SearchWindow&)>;
    // In turn: each pick starts from the join the row before left chosen.
    const struct {
        const char* way;
        Act pickJoin;
        const char* join;
        Act run;
        QStringList hits;
    } cases[] = {
        {"mouse, go clicked",
         [](SearchWindow& w) { chooseInCombo(w.joinBox(), "or"); },
         "or",
         [](SearchWindow& w) { clickOn(w.goButton()); },
         {"a.jpg", "b.jpg", "c.jpg"}},
        {"Down, Enter in the second word",
         [](SearchWindow& w) { pressKey(w.joinBox(), Qt::Key_Down); },
         "not",
         [](SearchWindow& w) { pressKey(w.secondWordBox(), Qt::Key_Return); },
         {"a.jpg"}},
        {"Up, Enter on the join",
         [](SearchWindow& w) { pressKey(w.joinBox(), Qt::Key_Up); },
         "or",
         [](SearchWindow& w) { pressKey(w.joinBox(), Qt::Key_Return); },
         {"a.jpg", "b.jpg", "c.jpg"}},
        {"Home, Enter in the hit list",
         [](SearchWindow& w) { pressKey(w.joinBox(), Qt::Key_Home); },
         "and",
         [](SearchWindow& w) { pressKey(w.hitList(), Qt::Key_Return); },
         {"b.jpg"}},
        {"first letter, keypad Enter",
         [](SearchWindow& w) { pressKey(w.joinBox(), Qt::Key_N); },
         "not",
         [](SearchWindow& w) { pressKey(w.firstWordBox(), Qt::Key_Enter, Qt::KeypadModifier); },
         {"a.jpg"}},
        {"Enter on go",
         [](SearchWindow& w) { chooseInCombo(w.joinBox(), "and"); },
         "and",
         [](SearchWindow& w) { pressKey(w.goButton(), Qt::Key_Return); },
         {"b.jpg"}},
    };
    // The joins stand in the order and, or, not. From "or", Down gives "not" and Up goes back to
    // "or"; Home gives "and", and the letter N picks "not". Reordering the rows would break these
    // steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        c.pickJoin(window);
        EXPECT_EQ(window.joinBox().currentText(), QLatin1String(c.join));
        c.run(window);
        ASSERT_TRUE(waitWhileBusy());
        auto hits = window.hitList().items();
        hits.sort();
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(window.hitFolders().listCount(), c.hits.size());
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    window.close();
}

TEST_F(Searching, AFirstWordIsRequired) {
    describe(pictures.path(), "a.jpg", "cat");
    auto& window = open();
    // Leaves a hit behind, so that the empty lists further down prove that a refused search clears
    // them.
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.hitList().listCount(), 1);

    // Three spaces count as no word. The second word would find a.jpg under "or", but it cannot
    // stand in for the first.
    search(window, QStringLiteral("   "), QStringLiteral("or"), QStringLiteral("cat"));
    EXPECT_EQ(app.doubles.messages->texts, QStringList{"A search word is required."});
    EXPECT_EQ(window.hitList().listCount(), 0);
    EXPECT_EQ(window.hitFolders().listCount(), 0);
    window.close();
}

TEST_F(Searching, PickingAHitShowsItsPictureAndDescription) {
    const auto one = pictures.folder(QStringLiteral("one"));
    const auto two = pictures.folder(QStringLiteral("two"));
    pictures.picture(QStringLiteral("one/a.jpg"), 150, 110);
    pictures.picture(QStringLiteral("two/a.jpg"), 170, 120);
    describe(one, "a.jpg", "cat", "the first");
    describe(two, "a.jpg", "cat", "the second");
    auto& window = open();
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.hitList().listCount(), 2);
    // As during a show: the full-screen window takes each picture too.
    app.state().setFullScreenOn(true);

    // Each pick shows the other hit, so that every one must change the picture.
    const struct {
        const char* way;
        std::function<void(ListBox&)> pick;
        int row;
    } picks[] = {
        {"click", [](ListBox& l) { clickRow(l, 0); }, 0},
        {"Down", [](ListBox& l) { pressKey(l, Qt::Key_Down); }, 1},
        {"click back", [](ListBox& l) { clickRow(l, 0); }, 0},
        {"click on the other", [](ListBox& l) { clickRow(l, 1); }, 1},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.way);
        window.infoLabel().setCaption(QString());
        p.pick(window.hitList());
        ASSERT_EQ(window.hitList().listIndex(), p.row);
        // The expected picture follows from the folder in the hidden list, so the test does not
        // depend on which of the two hits comes first.
        const bool second = window.hitFolders().list(p.row) == two;
        const QSize picture = second ? QSize(170, 120) : QSize(150, 110);
        // The image window is two pixels larger than its picture both ways, so 170 x 120 gives 172
        // x 122; the full-screen label has the picture's own size.
        EXPECT_EQ(app.state().imageWindow()->size(), picture + QSize(2, 2));
        EXPECT_EQ(app.state().fullScreenWindow()->pictureLabel().size(), picture);
        EXPECT_EQ(window.infoLabel().caption(), second ? "the second" : "the first");
    }
    app.state().setFullScreenOn(false);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    window.close();
}

TEST_F(Searching, AHitThatCannotBeShownIsReported) {
    pictures.picture(QStringLiteral("gone.jpg"));
    pictures.text(QStringLiteral("broken.jpg"));
    describe(pictures.path(), "gone.jpg", "cat", "was here");
    describe(pictures.path(), "broken.jpg", "cat", "never shown");
    // The record stays in the store when the file is removed like this, so the search still lists
    // a picture that is gone. broken.jpg does exist, but holds text.
    ASSERT_TRUE(QFile::remove(pictures.file(QStringLiteral("gone.jpg"))));
    auto& window = open();
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.hitList().listCount(), 2);

    const struct {
        const char* name;
        const char* message;
        QStringList hitsAfter; // a hit whose file went is dropped
    } cases[] = {
        {"broken.jpg",
         "There was an error with this image. It will not be displayed.",
         {"broken.jpg", "gone.jpg"}},
        {"gone.jpg",
         "gone.jpg no longer exists. It may have been moved or deleted.",
         {"broken.jpg"}},
    };
    // broken.jpg comes first because its hit stays, leaving both rows for the second pick; picking
    // gone.jpg then removes its row from both lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.doubles.messages->texts.clear();
        window.infoLabel().setCaption(QStringLiteral("before"));
        clickRow(window.hitList(), QString::fromLatin1(c.name));
        EXPECT_EQ(app.doubles.messages->texts, QStringList{c.message});
        EXPECT_EQ(window.infoLabel().caption(), QString());
        EXPECT_EQ(window.hitList().items(), c.hitsAfter);
        EXPECT_EQ(window.hitFolders().listCount(), c.hitsAfter.size());
    }
    window.close();
}

TEST_F(Searching, SlideShowItemGoesToTheSlideShow) {
    const QWidget* started = nullptr;
    const Playlist* played = nullptr;
    QObject::connect(&app.state(), &AppState::searchSlideshowRequested, &app.state(),
                     [&](const SlideShowParts& parts) {
                         started = &parts.window;
                         played = &parts.source;
                     });
    auto& window = open();
    typeInto(window.firstWordBox(), QStringLiteral("cat"));
    pressShortcut(window, child<QAction>(window, "image_slideshow").shortcut());
    EXPECT_EQ(started, &window);
    // SearchWindow is a Playlist as well as a widget. The address of a base part can differ from
    // that of the whole object, so the comparison uses the converted pointer.
    EXPECT_EQ(played, static_cast<const Playlist*>(&window));
    window.close();
}

TEST_F(Searching, HitsShowAsTheyComeWhileTheWindowAnswers) {
    pictures.picture(QStringLiteral("sunset.png"), 150, 110);
    const DescriptionRecord hit{"sunset.png", pictures.path().toStdString(), "evening",
                                "Sunset over the lake"};
    // A few thousand pictures in thirty store files, every tenth a hit.
    constexpr int kFiles = 30;
    constexpr int kPerFile = 100;
    int hits = 0;
    // Records 0, 10, 20 and so on to 90 of a file are hits: ten per file, 300 over thirty files,
    // and 301 with the stalled one.
    for (int file = 0; file < kFiles; ++file) {
        std::string bytes;
        for (int i = 0; i < kPerFile; ++i) {
            if (i % 10 == 0) {
                bytes += storeRecord(hit);
                ++hits;
            } else {
                bytes += storeRecord(
                    {"img" + std::to_string(i) + ".jpg", "/elsewhere/", "", "beach dog"});
            }
        }
        QFile out(dataFolder() + QStringLiteral("/part%1.dat").arg(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    StalledStoreFile stall(dataFolder() + QStringLiteral("/stall.dat"), hit);
    ++hits;
    auto& window = open();

    startSearch(window, QStringLiteral("sunset"));
    // qWaitFor runs the event loop while it polls, which lets hits arrive in the list; it gives up
    // after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.hitList().listCount() > 0; }, 10000));
    // The search cannot have ended: the stalled file holds it.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_LT(window.hitList().listCount(), hits);
    EXPECT_EQ(window.hitList().listCount(), window.hitFolders().listCount());
    // The window answers the keyboard and the mouse: a hit found so far is
    // picked and its picture shows.
    typeKeys(window.secondWordBox(), QStringLiteral("x"));
    EXPECT_EQ(window.secondWordBox().text(), QStringLiteral("x"));
    clickRow(window.hitList(), 0);
    EXPECT_EQ(window.hitList().listIndex(), 0);
    EXPECT_EQ(app.state().imageWindow()->size(), QSize(152, 112));

    // This must come before the wait, because the search cannot finish while the pipe has a
    // writer. The row picked in the middle of the search has to stay picked as later hits are
    // added.
    stall.letGo();
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(window.hitList().listCount(), hits);
    EXPECT_EQ(window.hitFolders().listCount(), hits);
    EXPECT_EQ(window.hitList().listIndex(), 0);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    window.close();
}

TEST_F(Searching, GoAgainOrClosingEndsARunningSearch) {
    describe(pictures.path(), "a.jpg", "dog");
    describe(pictures.path(), "b.jpg", "sunset");
    const DescriptionRecord stalled{"c.jpg", pictures.path().toStdString(), "", "sunset"};
    auto& window = open();
    {
        // The stalled record holds sunset and not dog, so a c.jpg in the final list could only
        // have come from the search that was replaced.
        StalledStoreFile stall(dataFolder() + QStringLiteral("/stall.dat"), stalled);
        startSearch(window, QStringLiteral("sunset"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.hitList().listCount() > 0; }, 10000));
        // The new search's hits take the place of the old one's, and nothing more
        // of the old one comes.
        startSearch(window, QStringLiteral("dog"));
        stall.letGo();
        ASSERT_TRUE(waitWhileBusy());
        // A late hit of the old search could still arrive after the new one has finished, so it
        // gets 300 ms to show itself.
        QTest::qWait(300);
        EXPECT_EQ(window.hitList().items(), QStringList{"a.jpg"});
        EXPECT_EQ(window.hitFolders().items(), QStringList{pictures.path()});
    }
    {
        // mkfifo fails on a path that exists; this one is free again because letGo() removed the
        // first pipe. The new pipe is held to the end of the block, so the window closes and the
        // hourglass goes while the store file still stalls.
        StalledStoreFile stall(dataFolder() + QStringLiteral("/stall.dat"), stalled);
        startSearch(window, QStringLiteral("sunset"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.hitList().listCount() > 0; }, 10000));
        pressShortcut(window, child<QAction>(window, "file_close").shortcut());
        settle();
        EXPECT_EQ(shownWindow<SearchWindow>(), nullptr);
        EXPECT_TRUE(app.mainWindow().isVisible());
        EXPECT_TRUE(app.mainWindow().isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(Searching, AfterAPickedHitTheMainWindowListsItAndDeleteNamesIt) {
    const auto trip = pictures.folder(QStringLiteral("trip"));
    pictures.picture(QStringLiteral("trip/twin.jpg"), 30, 20);
    pictures.picture(QStringLiteral("home.jpg"), 40, 30);
    describe(trip, "twin.jpg", "twin");
    // The main window shows another picture of another folder.
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("home.jpg"));
    ASSERT_TRUE(waitWhileBusy());

    auto& window = open();
    search(window, QStringLiteral("twin"));
    ASSERT_EQ(window.hitList().listCount(), 1);
    clickRow(window.hitList(), 0);
    ASSERT_TRUE(waitWhileBusy());
    pressShortcut(window, child<QAction>(window, "file_close").shortcut());
    settle();
    ASSERT_TRUE(app.mainWindow().isVisible());

    // The main window lists the hit's folder with the hit selected...
    EXPECT_EQ(app.mainWindow().pathLabel().caption(), trip);
    EXPECT_EQ(app.mainWindow().fileList().text(), QStringLiteral("twin.jpg"));
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), QSize(30, 20));
    // ...so that Delete asks about the picture on screen; No keeps it.
    app.doubles.messages->texts.clear();
    app.doubles.messages->answers = {Answer::no};
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::remove).shortcut());
    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{QStringLiteral("Are you sure you wish to delete ") + trip +
                          QStringLiteral("twin.jpg?")});
    EXPECT_TRUE(QFile::exists(trip + QStringLiteral("twin.jpg")));
    // home.jpg is checked too: it was the main window's picture before the search, the one an
    // outdated selection would name.
    EXPECT_TRUE(QFile::exists(pictures.file(QStringLiteral("home.jpg"))));
}

} // namespace
} // namespace kelvaro::testing
