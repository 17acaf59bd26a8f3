/*
 * Drives the describe dialog in a running application with simulated clicks and keys. A test picks
 * a picture, opens the dialog from the info label or the menu, fills in the two text boxes and
 * leaves by OK, Cancel or the close box. What was kept is then read back from the info label, a
 * reopened dialog or the store. GoogleTest builds a new fixture for each test, but the rounds of a
 * loop inside one test share the same application and its store.
 */
#include "describe/describedialog.h"
#include "describe/descriptionbox.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// The dialog's controls, found by the object names skins and screen readers know.
DescriptionBox& descriptionBox(DescribeDialog& dialog) {
    return child<DescriptionBox>(dialog, "txtdescription");
}
QLineEdit& keywordsBox(DescribeDialog& dialog) {
    return child<QLineEdit>(dialog, "txtkeywords");
}
QPushButton& okButton(DescribeDialog& dialog) {
    return child<QPushButton>(dialog, "Command2");
}
QPushButton& cancelButton(DescribeDialog& dialog) {
    return child<QPushButton>(dialog, "Command3");
}

// Two of the pictures differ only in their extension and so share the store file sunset.dat;
// zoo.jpg has a different base name and serves as the unrelated picture.
class Describing : public ::testing::Test {
protected:
    // The pictures are written before walkTo opens their folder, so the file list already holds
    // them when a test clicks a row.
    void SetUp() override {
        pictures.picture(QStringLiteral("sunset.jpg"));
        pictures.picture(QStringLiteral("sunset.gif"));
        pictures.picture(QStringLiteral("zoo.jpg"));
        app.finishStartup();
        app.walkTo(pictures.path());
    }

    // Clicks the picture in the file list, then the info label, as the user opens the dialog.
    DescribeDialog* describe(const QString& name) {
        clickRow(app.mainWindow().fileList(), name);
        clickOn(app.mainWindow().infoLabel());
        settle();
        // This is null when no dialog is showing, so callers assert on the result before they use
        // it.
        return shownWindow<DescribeDialog>();
    }

    // True only when both windows behind the dialog take input; one disabled window is enough for
    // false.
    bool behindEnabled() {
        return app.mainWindow().isEnabled() && app.state().imageWindow()->isEnabled();
    }

    // Gives the path of a store file, which lies in the data folder below the application's own
    // folder and not beside the pictures.
    QString storeFile(const QString& name) {
        return app.folder.file(QStringLiteral("data/") + name);
    }

    // Declared before the application and so destroyed after it: the pictures' folder outlives the
    // program that is showing it.
    PictureFolder pictures;
    RunningApp app;
};

TEST_F(Describing, OkStoresTheTextsAndTheNextSelectionShowsThem) {
    auto* dialog = describe(QStringLiteral("sunset.jpg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kelvaro 4"));
    // The dialog is modal to both the main and the image window, yet must itself stay enabled to
    // take the typing below.
    EXPECT_FALSE(behindEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QString());
    EXPECT_EQ(keywordsBox(*dialog).text(), QString());

    typeKeys(descriptionBox(*dialog), QStringLiteral("The bay"));
    // Ctrl+Enter breaks the line, because Enter alone would confirm the dialog.
    pressKey(descriptionBox(*dialog), Qt::Key_Return, Qt::ControlModifier);
    typeKeys(descriptionBox(*dialog), QStringLiteral("at dusk"));
    typeInto(keywordsBox(*dialog), QStringLiteral("sea \"Sunset\""));
    // Enter in the description box presses OK, the default button.
    pressKey(descriptionBox(*dialog), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(behindEnabled());

    // Going to a picture without a description empties the label. The text seen after coming back
    // must therefore have been looked up again and cannot be left over from the dialog.
    clickRow(app.mainWindow().fileList(), QStringLiteral("zoo.jpg"));
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QString());
    clickRow(app.mainWindow().fileList(), QStringLiteral("sunset.jpg"));
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QStringLiteral("The bay\r\nat dusk"));

    dialog = describe(QStringLiteral("sunset.jpg"));
    ASSERT_NE(dialog, nullptr);
    // The same line break has two forms: toPlainText gives a bare line feed, while the stored text
    // shown by the label has a carriage return and a line feed.
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QStringLiteral("The bay\nat dusk"));
    EXPECT_EQ(keywordsBox(*dialog).text(), QStringLiteral("sea \"Sunset\""));
    clickOn(cancelButton(*dialog));
}

// Image > Describe… (Ctrl+I) opens the dialog without the mouse; with nothing
// picked it says so, as the info label does.
TEST_F(Describing, TheImageMenusDescribeItemOpensTheDialogFromTheKeyboard) {
    auto& main = app.mainWindow();
    const auto& describeItem = main.menuItem(MenuItem::describe);
    EXPECT_EQ(describeItem.text(), QStringLiteral("&Describe…"));
    // ".." empties the file list: nothing is picked.
    clickRow(main.folderList(), QStringLiteral(".."));
    pressShortcut(main, describeItem.shortcut());
    settle();
    // With nothing picked the shortcut must not open a dialog; the message takes the place of a
    // description in the info label.
    EXPECT_EQ(shownWindow<DescribeDialog>(), nullptr);
    EXPECT_EQ(main.infoLabel().caption(), QStringLiteral("you must choose an image first."));

    // Selecting "." lists the opened folder's own pictures again, so that zoo.jpg can be clicked.
    clickRow(main.folderList(), QStringLiteral("."));
    clickRow(main.fileList(), QStringLiteral("zoo.jpg"));
    pressShortcut(main, describeItem.shortcut());
    settle();
    auto* dialog = shownWindow<DescribeDialog>();
    ASSERT_NE(dialog, nullptr);
    typeKeys(descriptionBox(*dialog), QStringLiteral("Lions"));
    pressKey(descriptionBox(*dialog), Qt::Key_Return);
    EXPECT_EQ(main.infoLabel().caption(), QStringLiteral("Lions"));
}

// What a photo manager wrote beside a picture is offered while the store has
// nothing for it, and is stored only by OK; once stored, the store's text wins.
TEST_F(Describing, PhotoManagersCaptionIsOfferedUntilTheStoreHasOne) {
    // Writes the XMP sidecar under the picture's full name plus ".xmp". Truncate lets a second
    // call replace the first caption. The assertion inside leaves only this lambda when it fails,
    // not the whole test.
    const auto sidecar = [this](const char* description) {
        QFile file(pictures.path() + QStringLiteral("zoo.jpg.xmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
   <dc:description><rdf:Alt><rdf:li xml:lang="x-default">)") +
                   description + R"(</rdf:li></rdf:Alt></dc:description>
   <dc:subject><rdf:Bag><rdf:li>lion</rdf:li><rdf:li>big cat</rdf:li></rdf:Bag></dc:subject>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)");
    };
    sidecar("Lion at rest in Zürich");
    // Asks the application's state and not the dialog, so a caption that is merely offered does
    // not count as stored.
    const auto stored = [this] {
        return app.state().findDescription(QStringLiteral("zoo.jpg"),
                                           app.mainWindow().folderText());
    };

    auto* dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QStringLiteral("Lion at rest in Zürich"));
    // The sidecar's separate keywords are joined into one line. "big cat" holds a blank and gets
    // quotes, which keep it apart from lion as a single keyword.
    EXPECT_EQ(keywordsBox(*dialog).text(), QStringLiteral("lion \"big cat\""));
    clickOn(cancelButton(*dialog));
    EXPECT_EQ(stored(), QString()) << "Cancel stores nothing";

    dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    clickOn(okButton(*dialog));
    EXPECT_EQ(stored(), QStringLiteral("Lion at rest in Zürich"));

    // The sidecar now disagrees with the store. The old text in the reopened dialog shows that the
    // stored record is preferred over the file.
    sidecar("Changed later elsewhere");
    dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QStringLiteral("Lion at rest in Zürich"));
    clickOn(cancelButton(*dialog));

    // A picture without a caption of its own opens empty.
    dialog = describe(QStringLiteral("sunset.gif"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QString());
    EXPECT_EQ(keywordsBox(*dialog).text(), QString());
    clickOn(cancelButton(*dialog));
}

TEST_F(Describing, OkByMouseAndByEnterInEitherBoxStores) {
    const struct {
        const char* way;
        std::function<void(DescribeDialog&)> confirm;
    } ways[] = {
        {"OK clicked", [](DescribeDialog& d) { clickOn(okButton(d)); }},
        {"Enter in the keywords",
         [](DescribeDialog& d) { pressKey(keywordsBox(d), Qt::Key_Return); }},
        {"keypad Enter in the description",
         [](DescribeDialog& d) { pressKey(descriptionBox(d), Qt::Key_Enter, Qt::KeypadModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        auto* dialog = describe(QStringLiteral("zoo.jpg"));
        ASSERT_NE(dialog, nullptr);
        // Each round stores the name of its own way of confirming, so a text left by an earlier
        // round cannot satisfy the check.
        const auto text = QString::fromLatin1(way.way);
        // The same picture is described in each round, so from the second on the box opens with
        // the previous text. Selecting it all lets the typing replace it.
        pressKey(descriptionBox(*dialog), Qt::Key_A, Qt::ControlModifier);
        typeKeys(descriptionBox(*dialog), text);
        typeInto(keywordsBox(*dialog), QStringLiteral("kw ") + text);
        way.confirm(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(behindEnabled());
        clickRow(app.mainWindow().fileList(), QStringLiteral("zoo.jpg"));
        EXPECT_EQ(app.mainWindow().infoLabel().caption(), text);
    }
}

TEST_F(Describing, CancelAndTheCloseBoxWriteNothingAndEscIsIgnored) {
    const struct {
        const char* way;
        std::function<void(DescribeDialog&)> leave;
    } ways[] = {
        {"Cancel", [](DescribeDialog& d) { clickOn(cancelButton(d)); }},
        // The window system's close request, as the close box sends it.
        {"close box", [](DescribeDialog& d) { d.close(); }},
        {"Esc, then Cancel",
         [](DescribeDialog& d) {
             // Esc is tried in both boxes, since either could handle the key itself. The dialog
             // must survive both before Cancel closes it.
             pressKey(descriptionBox(d), Qt::Key_Escape);
             pressKey(keywordsBox(d), Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             clickOn(cancelButton(d));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        auto* dialog = describe(QStringLiteral("sunset.jpg"));
        ASSERT_NE(dialog, nullptr);
        typeKeys(descriptionBox(*dialog), QStringLiteral("never stored"));
        typeInto(keywordsBox(*dialog), QStringLiteral("nothing"));
        way.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(behindEnabled());
        // No way of leaving may save, so sunset.dat must not even come into being; checking only
        // for an empty description would miss a blank record.
        EXPECT_FALSE(QFileInfo::exists(storeFile(QStringLiteral("sunset.dat"))));
    }
}

// sunset.gif and sunset.jpg go into one store file, so saving the second must add a record and not
// replace the first. Reading starts only after both saves, which would reveal an overwritten text.
TEST_F(Describing, PicturesSharingAStoreFileKeepTheirOwnRecords) {
    for (const auto* name : {"sunset.gif", "sunset.jpg"}) {
        auto* dialog = describe(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr);
        typeKeys(descriptionBox(*dialog), QStringLiteral("about ") + QString::fromLatin1(name));
        typeInto(keywordsBox(*dialog), QStringLiteral("keys of ") + QString::fromLatin1(name));
        clickOn(okButton(*dialog));
    }
    // One record for each picture, 1018 bytes long: 2036 bytes in all. A single record would mean
    // that the second save replaced the first.
    EXPECT_EQ(QFileInfo(storeFile(QStringLiteral("sunset.dat"))).size(), 2 * 1018);
    for (const auto* name : {"sunset.gif", "sunset.jpg"}) {
        SCOPED_TRACE(name);
        auto* dialog = describe(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(descriptionBox(*dialog).text(),
                  QStringLiteral("about ") + QString::fromLatin1(name));
        EXPECT_EQ(keywordsBox(*dialog).text(),
                  QStringLiteral("keys of ") + QString::fromLatin1(name));
        clickOn(cancelButton(*dialog));
    }
}

TEST_F(Describing, DescriptionBoxTakesNoMoreThanTheStoreKeeps) {
    auto* dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    auto& box = descriptionBox(*dialog);
    // Typed or pasted, no more than 250 characters go in.
    typeKeys(box, QString(260, QLatin1Char('a')));
    EXPECT_EQ(box.toPlainText(), QString(250, QLatin1Char('a')));
    QApplication::clipboard()->setText(QString(300, QLatin1Char('p')));
    // The selected 250 letters are replaced by the paste, so their room is free again and 250 of
    // the 300 pasted letters fit.
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    pressKey(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), QString(250, QLatin1Char('p')));

    // A line break is stored as two characters.
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    typeKeys(box, QString(249, QLatin1Char('b')));
    pressKey(box, Qt::Key_Return, Qt::ControlModifier);
    // 249 letters leave room for one character but the break needs two, so it is refused whole and
    // never split.
    EXPECT_EQ(box.text(), QString(249, QLatin1Char('b')));
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    typeKeys(box, QString(248, QLatin1Char('c')));
    pressKey(box, Qt::Key_Return, Qt::ControlModifier);
    typeKeys(box, QStringLiteral("dd"));
    // 248 letters and the break make exactly 250, so the two letters typed after it find no room.
    EXPECT_EQ(box.text(), QString(248, QLatin1Char('c')) + QStringLiteral("\r\n"));
    clickOn(okButton(*dialog));

    clickRow(app.mainWindow().fileList(), QStringLiteral("zoo.jpg"));
    // The box is still read here after OK, so closing must hide the dialog without deleting it at
    // once.
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), box.text());

    // A character outside Windows-1252 takes its reference's eight.
    dialog = describe(QStringLiteral("zoo.jpg"));
    ASSERT_NE(dialog, nullptr);
    QApplication::clipboard()->setText(QString(40, QChar(0x6771)));
    pressKey(descriptionBox(*dialog), Qt::Key_A, Qt::ControlModifier);
    pressKey(descriptionBox(*dialog), Qt::Key_V, Qt::ControlModifier);
    // 40 characters at eight each would need 320. 31 of them take 248 and fit; a 32nd would make
    // 256, so the paste is cut between characters and never inside a reference.
    EXPECT_EQ(descriptionBox(*dialog).toPlainText(), QString(31, QChar(0x6771)));
    clickOn(okButton(*dialog));
    clickRow(app.mainWindow().fileList(), QStringLiteral("zoo.jpg"));
    EXPECT_EQ(app.mainWindow().infoLabel().caption(), QString(31, QChar(0x6771)));
}

// The picture has the same name in all three folders, so only the folder can tell the records
// apart. If characters outside Windows-1252 were flattened to one substitute, the two short folder
// names could become equal and one description would turn up in the other folder.
TEST_F(Describing, FoldersOutsideWindows1252KeepTheirOwnAndOneTooLongIsRefused) {
    const QString tokyo = pictures.folder(QStringLiteral("\u6771\u4eac"));
    const QString osaka = pictures.folder(QStringLiteral("\u5927\u962a"));
    // The name alone has 250 characters, and the path in front of it makes the folder's text
    // longer than the store accepts.
    const QString deep = pictures.folder(QString(250, QLatin1Char('f')));
    const struct {
        QString folder;
        QString described;
        bool stored;
    } cases[] = {
        {tokyo, QStringLiteral("Tokyo \u6771\u4eac"), true},
        {osaka, QStringLiteral("Osaka \u5927\u962a"), true},
        {deep, QStringLiteral("deep"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described.toStdString());
        writePicture(c.folder + QStringLiteral("a.jpg"), 8, 8);
        app.walkTo(c.folder);
        auto* dialog = describe(QStringLiteral("a.jpg"));
        ASSERT_NE(dialog, nullptr);
        typeInto(keywordsBox(*dialog), QStringLiteral("k"));
        QApplication::clipboard()->setText(c.described);
        pressKey(descriptionBox(*dialog), Qt::Key_V, Qt::ControlModifier);
        clickOn(okButton(*dialog));
        if (c.stored) {
            EXPECT_FALSE(dialog->isVisible());
            // The folders that can be stored must raise no message, which lets the refused one,
            // last in the table, expect exactly one.
            EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        } else {
            // The message names the fault; the dialog keeps what was typed.
            ASSERT_EQ(app.doubles.messages->texts.size(), 1);
            EXPECT_TRUE(app.doubles.messages->texts[0].contains(QStringLiteral("too long")))
                << app.doubles.messages->texts[0].toStdString();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(descriptionBox(*dialog).toPlainText(), c.described);
            // The refused dialog is still open and has to be closed before the second loop can use
            // the main window.
            clickOn(cancelButton(*dialog));
        }
    }
    // Reads back only after all the saves, so a record overwritten by a later folder would show.
    // The refused folder must have an empty label, as nothing of it was kept.
    for (const auto& c : cases) {
        app.walkTo(c.folder);
        clickRow(app.mainWindow().fileList(), QStringLiteral("a.jpg"));
        EXPECT_EQ(app.mainWindow().infoLabel().caption(), c.stored ? c.described : QString());
    }
}

} // namespace
} // namespace kelvaro::testing
