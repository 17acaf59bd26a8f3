#include "app/frmcontrols.h"
#include "browse/imageform.h"
#include "describe/frmsearch.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "showtrace.h"
#include "slideshow/frmfullscreen.h"
#include "slideshow/listreadahead.h"
#include "support/fixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Three described pictures, two of them with the same name in different folders.
// One store file holds all three records, so the search finds them in the order
// they were written.
struct Hits {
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
            EXPECT_TRUE(app.m()
                            .store()
                            .write({hit.name, folder.toStdString(), hit.description, "cat"})
                            .ok());
        }
    }
    PictureFolder pictures;
};

frmsearch& openSearch(RunningApp& app, const QString& word) {
    app.main().image_search->trigger();
    auto& window = *app.m().search;
    if (!word.isEmpty()) {
        window.txtsearch1->setText(word);
        window.Command1->click();
    }
    return window;
}

void expectIdle(RunningApp& app, frmsearch& window) {
    EXPECT_FALSE(app.m().search_slideshow_on);
    EXPECT_FALSE(app.m().fullscreen_on);
    EXPECT_FALSE(window.ss_timer->isActive());
    EXPECT_FALSE(app.m().fullscreen->isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(app.m().image->isEnabled());
    EXPECT_TRUE(app.m().image->updatesEnabled());
    EXPECT_FALSE(app.main().isVisible());
}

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
        auto& window = openSearch(app, QStringLiteral("cat"));
        ASSERT_EQ(window.listname->items(), (QStringList{"a.jpg", "a.jpg", "a.gif"}));
        if (c.selected >= 0)
            window.listname->setListIndex(c.selected);

        window.image_slideshow->trigger();
        ShowTrace trace(app.m(), *window.ss_timer, *window.txtdata);
        EXPECT_TRUE(app.m().search_slideshow_on);
        EXPECT_EQ(window.ss_timer->interval(), 100);
        EXPECT_FALSE(window.isEnabled());
        EXPECT_FALSE(app.m().image->isEnabled());

        if (c.clickAfter > 0) {
            ASSERT_TRUE(trace.waitForLines(c.clickAfter));
            QTest::mouseClick(app.m().fullscreen, Qt::LeftButton);
            EXPECT_EQ(window.txtdata->caption(), QStringLiteral("slide show stopped."));
            EXPECT_EQ(trace.lines.mid(0, c.clickAfter), c.lines);
        } else {
            ASSERT_TRUE(trace.waitForEnd());
            EXPECT_EQ(trace.lines, c.lines);
        }
        expectIdle(app, window);
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        window.close();
        EXPECT_TRUE(app.main().isVisible());
    }
}

TEST(SearchShow, NextHitIsDecodedAheadAndANewSearchDropsIt) {
    RunningApp app(QString(), showSettings("0", "0"));
    app.finishStartup();
    Hits hits(app);
    auto& window = openSearch(app, QStringLiteral("cat"));
    auto& ahead = window.readAhead().pictures();
    const auto hitPath = [&](int row) {
        return window.listpath->list(row) + window.listname->list(row);
    };

    window.listname->setListIndex(0);
    ahead.waitForDecodes();
    const auto second = hitPath(1);
    ASSERT_TRUE(ahead.isReady(second)) << "the same name in another folder comes next";
    window.listname->setListIndex(1);
    EXPECT_EQ(app.m().image->imgwindow->size(), QSize(42, 32));
    EXPECT_EQ(window.txtdata->caption(), QStringLiteral("second"));
    EXPECT_FALSE(ahead.isReady(second)) << "taken when shown";
    ahead.waitForDecodes();
    EXPECT_TRUE(ahead.isReady(hitPath(2)));

    window.Command1->click();
    EXPECT_EQ(ahead.heldBytes(), 0);
}

TEST(SearchShow, RefusedUntilASearchHasHits) {
    RunningApp app(QString(), showSettings("1", "0"));
    app.finishStartup();
    Hits hits(app);
    auto& window = openSearch(app, QString());
    const struct {
        const char* name;
        const char* word; // "": no search
    } refusals[] = {{"no search done", ""}, {"a search without hits", "dog"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        if (*refusal.word) {
            window.txtsearch1->setText(QString::fromLatin1(refusal.word));
            window.Command1->click();
        }
        window.image_slideshow->trigger();
        EXPECT_EQ(window.txtdata->caption(), QStringLiteral("You must do a search first."));
        expectIdle(app, window);
    }

    window.txtsearch1->setText(QStringLiteral("cat"));
    window.Command1->click();
    window.image_slideshow->trigger();
    EXPECT_TRUE(app.m().search_slideshow_on);
    EXPECT_TRUE(app.m().fullscreen->isVisible());
    QTest::mouseClick(app.m().fullscreen, Qt::LeftButton);
    expectIdle(app, window);
}

} // namespace
} // namespace kelvaro::testing
