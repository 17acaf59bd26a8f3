#include "platform/listbox.h"

#include "input.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kelvaro {
namespace {

TEST(ListBox, SortedWithoutRegardToCase) {
    ListBox list(true);
    for (const auto* name : {"beta.jpg", "Alpha.jpg", "gamma.gif", "alpha.bmp"})
        list.addItem(QString::fromLatin1(name));
    EXPECT_EQ(list.items(), (QStringList{"alpha.bmp", "Alpha.jpg", "beta.jpg", "gamma.gif"}));
    list.setItems({"c", "B", "a"});
    EXPECT_EQ(list.items(), (QStringList{"a", "B", "c"}));
}

TEST(ListBox, BulkSortAgreesWithTheOneByOneOrder) {
    // Names alike in their first characters, names that are the start of others,
    // and names whose case folds outside ASCII.
    QStringList names{"abcd.jpg",  "ABCD.jpg",  "abcd",      "abc", "Abce.gif",    "abcD.bmp",
                      "Ärger.jpg", "ärger.jpg", "Zebra.jpg", "zeb", "ΣΊΣΥΦΟΣ.jpg", "σίσυφος.jpg",
                      "0001.jpg",  "00010.jpg", "0002.jpg",  "a",   "B",           "ab"};
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), listBoxLess);
    sortForListBox(names);
    EXPECT_EQ(names, expected);
}

TEST(ListBox, UnsortedKeepsTheOrderAdded) {
    ListBox list(false);
    list.addItem(QStringLiteral("dawn"));
    list.addItem(QStringLiteral("apple"));
    list.addItem(QStringLiteral("dawn"));
    EXPECT_EQ(list.items(), (QStringList{"dawn", "apple", "dawn"}));
}

TEST(ListBox, SettingTheTextSelectsAndRaisesClick) {
    ListBox list(true);
    list.setItems({"a.jpg", "B.jpg", "c.gif"});
    QSignalSpy clicks(&list, &ListBox::click);
    list.setText(QStringLiteral("b.JPG"));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.text(), QStringLiteral("B.jpg"));
    EXPECT_EQ(list.listIndex(), 1);

    list.setText(QStringLiteral("missing.jpg"));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.text(), QStringLiteral("B.jpg"));
}

TEST(ListBox, ReadingPastTheEndGivesEmptyText) {
    ListBox list(true);
    list.setItems({"a.jpg"});
    EXPECT_EQ(list.list(0), QStringLiteral("a.jpg"));
    EXPECT_EQ(list.list(1), QString());
    EXPECT_EQ(list.list(-1), QString());
    EXPECT_EQ(list.text(), QString()); // nothing selected yet
}

// A file name holding a line break shows on one line, as every other row, and
// picking it reads the name itself.
TEST(ListBox, ANameWithALineBreakKeepsItsRowOneLineHigh) {
    const QString odd = QStringLiteral("new\nline.jpg");
    ListBox plain(true);
    plain.setItems({QStringLiteral("a.jpg"), QStringLiteral("z.jpg")});
    ListBox list(true);
    list.setItems({odd, QStringLiteral("x.jpg"), QStringLiteral("z.jpg")});
    for (auto* box : {&plain, &list}) {
        box->resize(160, 120);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    }
    EXPECT_EQ(list.sizeHintForRow(0), plain.sizeHintForRow(0));
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), QStringLiteral("new?line.jpg"));

    testing::clickRow(list, 0);
    EXPECT_EQ(list.text(), odd);
    EXPECT_EQ(list.list(0), odd);
}

// How many pixels of the row's outer edge stand out plainly from its fill, as a
// frame a person can see does.
int markedEdge(const QImage& row, QColor fill) {
    int marked = 0;
    for (int x = 0; x < row.width(); ++x)
        for (int y = 0; y < row.height(); ++y) {
            const bool edge = x == 0 || y == 0 || x == row.width() - 1 || y == row.height() - 1;
            if (edge && std::abs(qGray(row.pixel(x, y)) - qGray(fill.rgb())) > 60)
                ++marked;
        }
    return marked;
}

// Of two lists with the same entry selected, the one with the keyboard shows it
// plainly, so that a person knows which list the arrows will move; Tab moves the
// mark to the other list.
TEST(ListBox, TheListWithTheKeyboardShowsIt) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new ListBox(true);
    auto* second = new ListBox(true);
    for (auto* list : {first, second}) {
        list->setItems({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        layout->addWidget(list);
    }
    window.resize(340, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testing::clickRow(*second, 0);
    testing::clickRow(*first, 0);
    ASSERT_TRUE(first->hasFocus());
    const auto look = [](ListBox& list) {
        return list.viewport()->grab(list.visualRect(list.model()->index(0, 0))).toImage();
    };
    const QColor fill = first->palette().color(QPalette::Highlight);
    const auto withKeyboard = look(*first);
    const int edge = 2 * (withKeyboard.width() + withKeyboard.height());
    EXPECT_GT(markedEdge(withKeyboard, fill), edge / 4);
    EXPECT_LT(markedEdge(look(*second), fill), edge / 10); // a letter touching the edge

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_GT(markedEdge(look(*second), fill), edge / 4);
    EXPECT_LT(markedEdge(look(*first), fill), edge / 10);
}

// Every way a person picks an entry raises the click once, after the pick is in
// place: the handler reads the picked entry.
TEST(ListBox, EveryWayOfPickingRaisesOneClickThatReadsThePick) {
    struct Case {
        const char* way;
        int startRow; // selected before, -1 for none
        std::function<void(ListBox&)> pick;
        int pickedRow;
        int clicks;
        int doubleClicks;
    };
    const std::vector<Case> cases{
        {"mouse click on a new row", 0, [](ListBox& l) { testing::clickRow(l, 3); }, 3, 1, 0},
        {"second click on the same row", 3, [](ListBox& l) { testing::clickRow(l, 3); }, 3, 1, 0},
        {"Down", 2, [](ListBox& l) { testing::pressKey(l, Qt::Key_Down); }, 3, 1, 0},
        {"Page Down", 0, [](ListBox& l) { testing::pressKey(l, Qt::Key_PageDown); }, -2, 1, 0},
        {"End", 0, [](ListBox& l) { testing::pressKey(l, Qt::Key_End); }, 29, 1, 0},
        {"Home", 5, [](ListBox& l) { testing::pressKey(l, Qt::Key_Home); }, 0, 1, 0},
        {"first letter", 0, [](ListBox& l) { testing::pressKey(l, Qt::Key_K); }, 28, 1, 0},
        {"Text set", 0, [](ListBox& l) { l.setText(QStringLiteral("IMG07.JPG")); }, 7, 1, 0},
        {"ListIndex set", 0, [](ListBox& l) { l.setListIndex(4); }, 4, 1, 0},
        {"double click", 0, [](ListBox& l) { testing::doubleClickRow(l, 2); }, 2, 1, 1},
        {"double click on the selected row", 2, [](ListBox& l) { testing::doubleClickRow(l, 2); },
         2, 1, 1},
        {"Ctrl+click on the selected row", 2,
         [](ListBox& l) {
             QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               l.visualRect(l.model()->index(2, 0)).center());
         },
         2, 1, 0},
        {"click below the last entry", 1,
         [](ListBox& l) {
             l.setItems({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
             testing::clickRow(l, 1);
             QTest::mouseClick(l.viewport(), Qt::LeftButton, {},
                               QPoint(10, l.viewport()->height() - 3));
         },
         1, 1, 0}, // the click is the one on b.jpg; the empty area raises none
    };
    // img00.jpg … img27.jpg, then kite.jpg (row 28) and zebra.jpg (row 29).
    QStringList names{QStringLiteral("zebra.jpg"), QStringLiteral("kite.jpg")};
    for (int i = 0; i < 28; ++i)
        names.append(QStringLiteral("img%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ListBox list(true);
        list.setObjectName(QStringLiteral("list"));
        list.resize(160, 120);
        list.setItems(names);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        if (c.startRow >= 0)
            testing::clickRow(list, c.startRow);
        QStringList readInHandler;
        QSignalSpy doubles(&list, &ListBox::dblClick);
        const auto reading = [&](int row) { return QString::number(row) + u':' + list.list(row); };
        QObject::connect(&list, &ListBox::click, [&] {
            readInHandler.append(QString::number(list.listIndex()) + u':' + list.text());
        });
        c.pick(list);
        const int picked = c.pickedRow == -2 ? list.listIndex() : c.pickedRow;
        if (c.pickedRow == -2) {
            EXPECT_GT(picked, 1) << "Page Down moved more than one row";
        }
        EXPECT_EQ(readInHandler, QStringList(c.clicks, reading(picked)));
        EXPECT_EQ(doubles.count(), c.doubleClicks);
        EXPECT_EQ(list.listIndex(), picked);
        EXPECT_EQ(list.text(), list.list(picked));
    }
}

} // namespace
} // namespace kelvaro
