#include "describe/describedialog.h"
#include "describe/descriptionbox.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// After the describe dialog closes, the info label shows what was saved at once,
// and the keyboard is back on the file list: the next Down picks the next picture
// and leaves the drive and folder alone.
TEST(AfterDescribe, TheDescriptionShowsAndTheFocusIsBackOnTheFileList) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    pictures.picture(QStringLiteral("b.jpg"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    const auto drive = main.driveList().currentText();

    struct Case {
        const char* typed;
        bool save; // Enter on OK, else a click on Cancel
        const char* shownAfter;
    };
    const Case cases[] = {{"Harbour at dusk", true, "Harbour at dusk"},
                          {"Not kept", false, "Harbour at dusk"},
                          {"", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        clickRow(main.fileList(), QStringLiteral("a.jpg"));
        clickOn(main.infoLabel());
        auto* dialog = shownWindow<DescribeDialog>();
        ASSERT_NE(dialog, nullptr);
        auto& description = child<DescriptionBox>(*dialog, "txtdescription");
        pressKey(description, Qt::Key_A, Qt::ControlModifier);
        pressKey(description, Qt::Key_Delete);
        typeKeys(description, QString::fromLatin1(c.typed));
        if (c.save)
            pressKey(child<QLineEdit>(*dialog, "txtkeywords"), Qt::Key_Return);
        else
            clickOn(child<QPushButton>(*dialog, "Command3"));
        settle();
        ASSERT_EQ(shownWindow<DescribeDialog>(), nullptr);

        EXPECT_EQ(main.infoLabel().caption(), QString::fromLatin1(c.shownAfter));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return QApplication::focusWidget() == &main.fileList();
        })) << "the focus is on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(main.fileList().text(), QStringLiteral("b.jpg"));
        EXPECT_EQ(main.driveList().currentText(), drive);
        EXPECT_EQ(main.pathLabel().caption(), pictures.path());
    }
}

// A picture described with its folder opened (the folder's "." selected) keeps
// its description when reached the other way: from the parent's folder list.
TEST(AfterDescribe, TheDescriptionIsFoundHoweverThePictureIsReachedAgain) {
    PictureFolder pictures;
    const auto basic = pictures.folder(QStringLiteral("basic"));
    pictures.picture(QStringLiteral("basic/a.jpg"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(basic);
    auto& main = app.mainWindow();
    ASSERT_EQ(main.folderList().text(), QStringLiteral("."));
    clickRow(main.fileList(), QStringLiteral("a.jpg"));
    clickOn(main.infoLabel());
    auto* dialog = shownWindow<DescribeDialog>();
    ASSERT_NE(dialog, nullptr);
    typeKeys(child<DescriptionBox>(*dialog, "txtdescription"), QStringLiteral("Basic shapes"));
    pressKey(child<QLineEdit>(*dialog, "txtkeywords"), Qt::Key_Return);
    settle();
    ASSERT_EQ(main.infoLabel().caption(), QStringLiteral("Basic shapes"));

    doubleClickRow(main.folderList(), QStringLiteral(".."));
    ASSERT_EQ(main.pathLabel().caption(), pictures.path());
    // A single click previews the folder: its first picture is picked.
    clickRow(main.folderList(), QStringLiteral("basic"));
    ASSERT_EQ(main.fileList().text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(main.infoLabel().caption(), QStringLiteral("Basic shapes"));
}

} // namespace
} // namespace kelvaro::testing
