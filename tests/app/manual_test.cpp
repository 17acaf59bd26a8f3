/*
 * Compares the manual with the program it describes. Two tests work on the text of the HTML file
 * itself: one looks up the captions and shortcuts of the menus, the other the targets of links
 * within the page. The third puts the file where the program looks for it, opens it with the
 * shortcut and clicks a link in the real help window.
 */
#include "app/helpwindow.h"
#include "fixtures.h"
#include "input.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A file that does not open is reported here and gives an empty text, so the callers carry on and
// fail in their own checks.
QString manual() {
    QFile file(QStringLiteral(KELVARO_MANUAL));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << KELVARO_MANUAL;
    return QString::fromUtf8(file.readAll());
}

TEST(Manual, ExplainsEveryMenuItemOfTheMainWindow) {
    QTextDocument document;
    document.setHtml(manual());
    // Line breaks and runs of blanks become single blanks, so a caption broken across two lines is
    // still found.
    const auto text = document.toPlainText().simplified();
    RunningApp app;
    const auto items = app.mainWindow().findChildren<QAction*>();
    ASSERT_FALSE(items.isEmpty());
    for (const auto* item : items) {
        // Separators and other actions without a name or caption have nothing to look up.
        if (item->objectName().isEmpty() || item->text().isEmpty())
            continue;
        // The ampersand only marks the access key: "&Options" is looked up as "Options".
        const auto caption = QString(item->text()).remove(QLatin1Char('&'));
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        if (!item->shortcut().isEmpty()) {
            EXPECT_TRUE(text.contains(item->shortcut().toString())) << caption.toStdString();
        }
    }
}

TEST(Manual, EveryLinkInsideItLeadsSomewhere) {
    const auto html = manual();
    // Only targets written as name="..." are collected; a section marked by an id alone would not
    // count.
    QStringList anchors;
    for (const auto& match :
         QRegularExpression(QStringLiteral("name=\"([^\"]+)\"")).globalMatch(html))
        anchors.append(match.captured(1));
    int links = 0;
    for (const auto& match :
         QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
        ++links;
        EXPECT_TRUE(anchors.contains(match.captured(1))) << match.captured(1).toStdString();
    }
    // Without this the test would pass on a manual in which the pattern finds no link at all.
    EXPECT_GT(links, 0);
}

// A person opens the manual with F1 and clicks a link of its contents: the
// manual moves to that section.
TEST(Manual, OpensWithF1AndItsLinksLeadToTheirSections) {
    RunningApp app;
    app.finishStartup();
    // The copy has to be there before the window opens. QFile::copy does not overwrite, so it also
    // fails if a manual already lies there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARO_MANUAL),
                            app.state().toolFile(QStringLiteral("kelvaro.html"))));
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::manual).shortcut());
    auto* help = shownWindow<HelpWindow>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    auto& manual = *help->manual;
    // Starting at the very top is what lets the scroll position at the end prove a move.
    ASSERT_EQ(manual.verticalScrollBar()->value(), 0);

    // The last link on view at the top of the manual, where its contents are.
    QTextCursor link;
    QString target;
    for (auto block = manual.document()->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const auto href = part.fragment().charFormat().anchorHref();
            if (!href.startsWith(QLatin1Char('#')))
                continue;
            QTextCursor cursor(manual.document());
            // The middle of the link's text is tested and later clicked, away from its edges: a
            // link at position 40 with 10 characters gives 45.
            cursor.setPosition(part.fragment().position() + part.fragment().length() / 2);
            if (!manual.viewport()->rect().contains(manual.cursorRect(cursor).center()))
                continue;
            link = cursor;
            target = href.mid(1);
        }
    }
    ASSERT_FALSE(target.isEmpty()) << "no link on view";
    clickAt(*manual.viewport(), manual.cursorRect(link).center());
    // The address and the scroll position are both checked, because a link to an anchor that does
    // not exist changes the address without moving the page.
    EXPECT_EQ(manual.source().fragment(), target);
    EXPECT_GT(manual.verticalScrollBar()->value(), 0)
        << "the manual did not move to " << target.toStdString();
}

} // namespace
} // namespace kelvaro::testing
