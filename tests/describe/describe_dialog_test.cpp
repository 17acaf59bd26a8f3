#include "app/frmcontrols.h"
#include "browse/imageform.h"
#include "describe/descriptionbox.h"
#include "describe/frmdescribe.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

class DescribeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.picture(QStringLiteral("sunset.jpg"));
        pictures.picture(QStringLiteral("sunset.gif"));
        pictures.picture(QStringLiteral("zoo.jpg"));
        app.finishStartup();
        app.walkTo(pictures.path());
    }

    // Selects the picture and clicks the info label, as the user opens the dialog.
    frmdescribe* describe(const QString& name) {
        app.main().filelist->setText(name);
        QTest::mouseClick(app.main().txtdata, Qt::LeftButton);
        for (auto* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<frmdescribe*>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    bool behindEnabled() { return app.main().isEnabled() && app.m().image->isEnabled(); }

    QString storeFile(const QString& name) {
        return app.folder.file(QStringLiteral("data/") + name);
    }

    PictureFolder pictures;
    RunningApp app;
};

TEST_F(DescribeDialog, OkStoresTheTextsAndTheNextSelectionShowsThem) {
    auto* dialog = describe(QStringLiteral("sunset.jpg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kelvaro 4"));
    EXPECT_FALSE(behindEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->txtdescription->toPlainText(), QString());
    EXPECT_EQ(dialog->txtkeywords->text(), QString());

    QTest::keyClicks(dialog->txtdescription, QStringLiteral("The bay"));
    QTest::keyClick(dialog->txtdescription, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(dialog->txtdescription, QStringLiteral("at dusk"));
    QTest::keyClicks(dialog->txtkeywords, QStringLiteral("sea \"Sunset\""));
    // Enter in the description box presses OK, the default button.
    QTest::keyClick(dialog->txtdescription, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(behindEnabled());

    app.main().filelist->setText(QStringLiteral("zoo.jpg"));
    EXPECT_EQ(app.main().txtdata->caption(), QString());
    app.main().filelist->setText(QStringLiteral("sunset.jpg"));
    EXPECT_EQ(app.main().txtdata->caption(), QStringLiteral("The bay\r\nat dusk"));

    dialog = describe(QStringLiteral("sunset.jpg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtdescription->toPlainText(), QStringLiteral("The bay\nat dusk"));
    EXPECT_EQ(dialog->txtkeywords->text(), QStringLiteral("sea \"Sunset\""));
    dialog->Command3->click();
}

TEST_F(DescribeDialog, CancelAndTheCloseBoxWriteNothingAndEscIsIgnored) {
    const struct {
        const char* way;
        std::function<void(frmdescribe&)> leave;
    } ways[] = {
        {"Cancel", [](frmdescribe& d) { d.Command3->click(); }},
        {"close box", [](frmdescribe& d) { d.close(); }},
        {"Esc, then Cancel",
         [](frmdescribe& d) {
             QTest::keyClick(&d, Qt::Key_Escape);
             QTest::keyClick(d.txtkeywords, Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             d.Command3->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        auto* dialog = describe(QStringLiteral("sunset.jpg"));
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->txtdescription, QStringLiteral("never stored"));
        dialog->txtkeywords->setText(QStringLiteral("nothing"));
        way.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(behindEnabled());
        EXPECT_FALSE(QFileInfo::exists(storeFile(QStringLiteral("sunset.dat"))));
    }
}

TEST_F(DescribeDialog, PicturesSharingAStoreFileKeepTheirOwnRecords) {
    for (const auto* name : {"sunset.gif", "sunset.jpg"}) {
        auto* dialog = describe(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr);
        dialog->txtdescription->setText(QStringLiteral("about ") + QString::fromLatin1(name));
        dialog->txtkeywords->setText(QStringLiteral("keys of ") + QString::fromLatin1(name));
        dialog->Command2->click();
    }
    EXPECT_EQ(QFileInfo(storeFile(QStringLiteral("sunset.dat"))).size(), 2 * 1018);
    for (const auto* name : {"sunset.gif", "sunset.jpg"}) {
        SCOPED_TRACE(name);
        auto* dialog = describe(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtdescription->text(),
                  QStringLiteral("about ") + QString::fromLatin1(name));
        EXPECT_EQ(dialog->txtkeywords->text(),
                  QStringLiteral("keys of ") + QString::fromLatin1(name));
        dialog->Command3->click();
    }
}

TEST_F(DescribeDialog, DescriptionBoxTakesNoMoreThanTheStoreKeeps) {
    auto* dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    auto& box = *dialog->txtdescription;
    box.insertPlainText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(box.toPlainText(), QString(250, QLatin1Char('a')));

    // A line break is stored as two characters.
    box.setText(QString(249, QLatin1Char('b')));
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QString(249, QLatin1Char('b')));
    box.setText(QString(248, QLatin1Char('c')));
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("dd"));
    EXPECT_EQ(box.text(), QString(248, QLatin1Char('c')) + QStringLiteral("\r\n"));
    dialog->Command2->click();

    app.main().filelist->setText(QStringLiteral("zoo.jpg"));
    EXPECT_EQ(app.main().txtdata->caption(), box.text());
}

} // namespace
} // namespace kelvaro::testing
