#include "describe/searchwindow.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

class Searching : public ::testing::Test {
protected:
    void SetUp() override { app.finishStartup(); }

    // Ctrl+E on the main window, as the user opens the search.
    SearchWindow& open() {
        pressShortcut(app.main(), app.main().menuItem(MenuItem::search).shortcut());
        settle();
        auto* window = shownWindow<SearchWindow>();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    void describe(const QString& folder, const char* name, const char* keywords,
                  const char* description = "") {
        ASSERT_TRUE(
            app.m().store().write({name, folder.toStdString(), description, keywords}).ok());
    }

    // Types the words, picks the join with the mouse and presses Enter.
    void search(SearchWindow& window, const QString& word1, const QString& join = "and",
                const QString& word2 = QString()) {
        typeInto(*window.txtsearch1, word1);
        chooseInCombo(*window.ddoper1, join);
        typeInto(*window.txtsearch2, word2);
        pressKey(*window.txtsearch1, Qt::Key_Return);
    }

    RunningApp app;
    PictureFolder pictures;
};

TEST_F(Searching, TakesTheMainWindowsPlaceUntilClosed) {
    const struct {
        const char* way;
        std::function<void(SearchWindow&)> close;
    } ways[] = {
        // Ctrl+Q while the focus stands in a word box.
        {"Close item",
         [](SearchWindow& w) {
             typeInto(*w.txtsearch1, QStringLiteral("cat"));
             pressShortcut(w, w.file_close->shortcut());
         }},
        // The window system's close request, as the close box sends it.
        {"close box", [](SearchWindow& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const auto place = app.main().pos();
        auto& window = open();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Kelvaro 4"));
        EXPECT_EQ(window.pos(), place);
        EXPECT_FALSE(app.main().isVisible());
        EXPECT_FALSE(app.main().isEnabled());
        EXPECT_EQ(window.ddoper1->currentText(), QStringLiteral("and"));
        EXPECT_EQ(window.ddoper1->count(), 3);
        EXPECT_FALSE(window.ddoper1->isEditable());
        EXPECT_FALSE(window.listpath->isVisible());

        way.close(window);
        settle();
        EXPECT_EQ(shownWindow<SearchWindow>(), nullptr);
        EXPECT_TRUE(app.main().isVisible());
        EXPECT_TRUE(app.main().isEnabled());
    }
}

TEST_F(Searching, ListsEveryHitWithItsFolderAndLowerCasesTheWords) {
    const auto one = pictures.folder(QStringLiteral("one"));
    const auto two = pictures.folder(QStringLiteral("two"));
    describe(one, "a.jpg", "Black CAT sleeping");
    describe(two, "a.jpg", "wildcats");
    describe(two, "b.jpg", "dog");
    describe(one, "c.jpg", "cat dog");
    describe(one, "d.jpg", "");
    auto& window = open();

    search(window, QStringLiteral("Cat"));
    EXPECT_EQ(window.txtsearch1->text(), QStringLiteral("cat"));
    // Records of one store file come in file order; the files in the order the
    // folder lists them.
    QStringList found;
    for (int i = 0; i < window.listname->listCount(); ++i)
        found.append(window.listpath->list(i) + window.listname->list(i));
    EXPECT_EQ(window.listname->listCount(), window.listpath->listCount());
    found.sort();
    EXPECT_EQ(found, (QStringList{one + "a.jpg", one + "c.jpg", two + "a.jpg"}));
    const auto a = window.listname->items().indexOf(QStringLiteral("a.jpg"));
    EXPECT_EQ(window.listpath->list(a), one);
    EXPECT_EQ(window.listpath->list(a + 1), two);

    search(window, QStringLiteral("DOG"), QStringLiteral("not"), QStringLiteral("Cat"));
    EXPECT_EQ(window.txtsearch2->text(), QStringLiteral("cat"));
    EXPECT_EQ(window.listname->items(), QStringList{"b.jpg"});
    EXPECT_EQ(window.listpath->items(), QStringList{two});
    window.close();
}

TEST_F(Searching, JoinPickedByMouseOrKeysAndSearchRunByGoOrEnter) {
    describe(pictures.path(), "a.jpg", "dog");
    describe(pictures.path(), "b.jpg", "dog cat");
    describe(pictures.path(), "c.jpg", "cat");
    auto& window = open();
    typeInto(*window.txtsearch1, QStringLiteral("dog"));
    typeInto(*window.txtsearch2, QStringLiteral("cat"));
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
         [](SearchWindow& w) { chooseInCombo(*w.ddoper1, "or"); },
         "or",
         [](SearchWindow& w) { clickOn(*w.Command1); },
         {"a.jpg", "b.jpg", "c.jpg"}},
        {"Down, Enter in the second word",
         [](SearchWindow& w) { pressKey(*w.ddoper1, Qt::Key_Down); },
         "not",
         [](SearchWindow& w) { pressKey(*w.txtsearch2, Qt::Key_Return); },
         {"a.jpg"}},
        {"Up, Enter on the join",
         [](SearchWindow& w) { pressKey(*w.ddoper1, Qt::Key_Up); },
         "or",
         [](SearchWindow& w) { pressKey(*w.ddoper1, Qt::Key_Return); },
         {"a.jpg", "b.jpg", "c.jpg"}},
        {"Home, Enter in the hit list",
         [](SearchWindow& w) { pressKey(*w.ddoper1, Qt::Key_Home); },
         "and",
         [](SearchWindow& w) { pressKey(*w.listname, Qt::Key_Return); },
         {"b.jpg"}},
        {"first letter, keypad Enter",
         [](SearchWindow& w) { pressKey(*w.ddoper1, Qt::Key_N); },
         "not",
         [](SearchWindow& w) { pressKey(*w.txtsearch1, Qt::Key_Enter, Qt::KeypadModifier); },
         {"a.jpg"}},
        {"Enter on go",
         [](SearchWindow& w) { chooseInCombo(*w.ddoper1, "and"); },
         "and",
         [](SearchWindow& w) { pressKey(*w.Command1, Qt::Key_Return); },
         {"b.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        c.pickJoin(window);
        EXPECT_EQ(window.ddoper1->currentText(), QLatin1String(c.join));
        c.run(window);
        auto hits = window.listname->items();
        hits.sort();
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(window.listpath->listCount(), c.hits.size());
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    window.close();
}

TEST_F(Searching, AFirstWordIsRequired) {
    describe(pictures.path(), "a.jpg", "cat");
    auto& window = open();
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.listname->listCount(), 1);

    search(window, QStringLiteral("   "), QStringLiteral("or"), QStringLiteral("cat"));
    EXPECT_EQ(app.doubles.messages->texts, QStringList{"A search word is required."});
    EXPECT_EQ(window.listname->listCount(), 0);
    EXPECT_EQ(window.listpath->listCount(), 0);
    window.close();
}

TEST_F(Searching, PickingAHitShowsItsPictureAndDescription) {
    const auto one = pictures.folder(QStringLiteral("one"));
    const auto two = pictures.folder(QStringLiteral("two"));
    pictures.picture(QStringLiteral("one/a.jpg"), 30, 20);
    pictures.picture(QStringLiteral("two/a.jpg"), 50, 40);
    describe(one, "a.jpg", "cat", "the first");
    describe(two, "a.jpg", "cat", "the second");
    auto& window = open();
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.listname->listCount(), 2);
    // As during a show: the full-screen window takes each picture too.
    app.m().setFullscreenOn(true);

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
        window.txtdata->setCaption(QString());
        p.pick(*window.listname);
        ASSERT_EQ(window.listname->listIndex(), p.row);
        const bool second = window.listpath->list(p.row) == two;
        const QSize picture = second ? QSize(50, 40) : QSize(30, 20);
        EXPECT_EQ(app.m().image()->size(), picture + QSize(2, 2));
        EXPECT_EQ(app.m().fullscreen()->pictureLabel().size(), picture);
        EXPECT_EQ(window.txtdata->caption(), second ? "the second" : "the first");
    }
    app.m().setFullscreenOn(false);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    window.close();
}

TEST_F(Searching, AHitThatCannotBeShownIsReported) {
    pictures.picture(QStringLiteral("gone.jpg"));
    pictures.text(QStringLiteral("broken.jpg"));
    describe(pictures.path(), "gone.jpg", "cat", "was here");
    describe(pictures.path(), "broken.jpg", "cat", "never shown");
    ASSERT_TRUE(QFile::remove(pictures.file(QStringLiteral("gone.jpg"))));
    auto& window = open();
    search(window, QStringLiteral("cat"));
    ASSERT_EQ(window.listname->listCount(), 2);

    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"gone.jpg", "Error: 53 at frmsearch_listname_click"},
        {"broken.jpg", "There was an error with this image. It will not be displayed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.doubles.messages->texts.clear();
        window.txtdata->setCaption(QStringLiteral("before"));
        clickRow(*window.listname, QString::fromLatin1(c.name));
        EXPECT_EQ(app.doubles.messages->texts, QStringList{c.message});
        EXPECT_EQ(window.txtdata->caption(), QString());
    }
    window.close();
}

TEST_F(Searching, SlideShowItemGoesToTheSlideShow) {
    const QWidget* started = nullptr;
    const Playlist* played = nullptr;
    QObject::connect(&app.m(), &AppState::searchSlideshowRequested, &app.m(),
                     [&](const SlideShowParts& parts) {
                         started = &parts.window;
                         played = &parts.source;
                     });
    auto& window = open();
    typeInto(*window.txtsearch1, QStringLiteral("cat"));
    pressShortcut(window, window.image_slideshow->shortcut());
    EXPECT_EQ(started, &window);
    EXPECT_EQ(played, static_cast<const Playlist*>(&window));
    window.close();
}

} // namespace
} // namespace kelvaro::testing
