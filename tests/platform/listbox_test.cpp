#include "platform/listbox.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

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

TEST(ListBox, UserClicksAndDoubleClicks) {
    ListBox list(true);
    list.resize(200, 200);
    list.setItems({"a.jpg", "b.jpg"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicks(&list, &ListBox::click);
    QSignalSpy doubles(&list, &ListBox::dblClick);
    const auto second = list.visualRect(list.model()->index(1, 0)).center();

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.text(), QStringLiteral("b.jpg"));

    // A click on the entry already selected is still a click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(clicks.count(), 2);

    // A real double click: the first press and release, then the double click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(doubles.count(), 1);

    QTest::keyClick(list.viewport(), Qt::Key_Up);
    EXPECT_EQ(list.text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(clicks.count(), 4);
}

} // namespace
} // namespace kelvaro
