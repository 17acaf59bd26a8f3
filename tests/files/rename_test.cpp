/*
 * Drives the rename dialog as a user would, by shortcut, typed name, button and key, then compares
 * the files on disk with the file list, the caption and the windows. openRename() brings up the
 * dialog and typeAndConfirm() completes it; rename() joins the two for tests that check nothing in
 * between. While the dialog is open the main window and the image window are disabled, and each
 * way of closing it must enable both again. A refused name leaves it open, so the test has to
 * close it before the next case can click in the main window.
 */
#include "filesfixture.h"

#include "files/renamedialog.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "support/input.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace kelvaro::testing {
namespace {

// How the typed name is confirmed: the "ok" button or Enter in the box.
enum class Confirm { button, enter };

class RenameTest : public FilesTest {
protected:
    // Image › Rename by its shortcut; the dialog it shows, if any.
    RenameDialog* openRename() {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::rename).shortcut());
        // Null when no dialog appeared. Tests still ask the dialog for isVisible() after it has
        // closed, so it must not be deleted on closing.
        return shownWindow<RenameDialog>();
    }
    static void typeAndConfirm(RenameDialog& dialog, const QString& name, Confirm by) {
        // The children are found by object name, so "txtrename" and "Command1" must match the
        // names set in the dialog.
        typeInto(child<QLineEdit>(dialog, "txtrename"), name);
        if (by == Confirm::button)
            clickOn(child<QPushButton>(dialog, "Command1"));
        else
            pressKey(child<QLineEdit>(dialog, "txtrename"), Qt::Key_Return);
    }
    // Renames the selected file by typing `name` and pressing "ok".
    RenameDialog* rename(const QString& name) {
        auto* dialog = openRename();
        if (dialog)
            typeAndConfirm(*dialog, name, Confirm::button);
        return dialog;
    }
    bool windowsEnabled() {
        // Both windows have to be enabled; one left disabled makes this false.
        return mainWindow().isEnabled() && app.state().imageWindow()->isEnabled();
    }
    QByteArray content(const QString& file) {
        QFile in(file);
        // A file that cannot be opened reads as empty, so comparing contents proves something only
        // for files that had some to begin with.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST_F(RenameTest, RenamesTheSelectedFileAndShowsItUnderItsNewName) {
    const struct {
        bool viaParent;
        Confirm by;
    } cases[] = {
        {false, Confirm::button},
        {true, Confirm::button},
        {false, Confirm::enter},
    };
    for (const auto& [viaParent, by] : cases) {
        SCOPED_TRACE(std::string(viaParent ? "folder entry selected" : "\".\" selected") +
                     (by == Confirm::enter ? ", Enter" : ", ok"));
        // A new folder for each case, because a successful rename uses up a.jpg and leaves b.jpg
        // behind.
        const PictureFolder where;
        const auto folder = pictureFolder(where, viaParent);
        writePicture(folder + QStringLiteral("a.jpg"), 40, 30);
        writePicture(folder + QStringLiteral("c.gif"), 20, 10);
        showFolder(where, viaParent);
        // The description is stored under the folder text the window shows, not under the path on
        // disk, so the folder must be shown first.
        ASSERT_TRUE(app.state()
                        .store()
                        .write({"a.jpg", mainWindow().folderText().toStdString(), "sunset", ""})
                        .ok());
        // Showing the folder can already have selected a.jpg, before its description was stored.
        // Going to c.gif and back makes the selection change, so the caption is read again.
        clickRow(files(), QStringLiteral("c.gif"));
        clickRow(files(), QStringLiteral("a.jpg"));
        ASSERT_EQ(mainWindow().infoLabel().caption(), QStringLiteral("sunset"));

        auto* dialog = openRename();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZE4: Rename Image"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "txtrename").text(), QStringLiteral("a.jpg"));
        EXPECT_FALSE(mainWindow().isEnabled());
        EXPECT_FALSE(app.state().imageWindow()->isEnabled());
        EXPECT_TRUE(dialog->isEnabled());

        typeAndConfirm(*dialog, QStringLiteral("b.jpg"), by);

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(windowsEnabled());
        EXPECT_EQ(listed(), (QStringList{"b.jpg", "c.gif"}));
        EXPECT_EQ(selected(), QStringLiteral("b.jpg"));
        // The two pictures differ in size, so 40 by 30 shows that the renamed picture is displayed
        // and not c.gif, which is 20 by 10.
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), QSize(40, 30));
        EXPECT_EQ(mainWindow().infoLabel().caption(),
                  QString()); // the description stays with a.jpg
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("b.jpg")));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("a.jpg")));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    }
}

TEST_F(RenameTest, NewNameIsTakenAsTyped) {
    const struct {
        // The files beside a.jpg. With none, renaming to b.txt leaves just the "[none]" entry, and
        // the selected text is then empty rather than "[none]".
        QStringList others;
        QString newName;
        QStringList listed;
        QString selected;
    } cases[] = {
        {{"c.gif"}, "b.JPG", {"b.JPG", "c.gif"}, "b.JPG"},
        {{"c.gif"}, "  b.jpg", {"  b.jpg", "c.gif"}, "  b.jpg"},
        {{"c.gif"}, "A.jpg", {"A.jpg", "c.gif"}, "A.jpg"},
        {{"c.gif"}, "a.jpg", {"a.jpg", "c.gif"}, "a.jpg"},
        // Without a listed ending the file leaves the list; the first entry is shown.
        {{"c.gif", "d.bmp"}, "b.txt", {"c.gif", "d.bmp"}, "c.gif"},
        {{}, "b.txt", {"[none]"}, ""},
    };
    // The names cover an ending in capitals, leading spaces that must be kept, a change of case
    // only, and the unchanged name, which is accepted without a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName.toStdString());
        const PictureFolder folder;
        folder.picture(QStringLiteral("a.jpg"), 40, 30);
        for (const auto& other : c.others)
            folder.picture(other, 20, 10);
        app.walkTo(folder.path());
        clickRow(files(), QStringLiteral("a.jpg"));
        ASSERT_EQ(selected(), QStringLiteral("a.jpg"));

        auto* dialog = rename(c.newName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(windowsEnabled());
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_TRUE(QFile::exists(folder.file(c.newName)));
        // The old name may remain only if it was typed again. For "A.jpg" it must be gone, which
        // relies on a file system that tells upper from lower case.
        EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("a.jpg"))),
                  c.newName == QLatin1String("a.jpg"));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    }
}

TEST_F(RenameTest, RefusedRenameKeepsEveryFileAndTheDialogOpen) {
    const struct {
        QString newName;
        bool removeFirst; // the selected file vanishes while the dialog is open
        QString message;
    } cases[] = {
        {"   ", false, "A file name is required."},
        {"", false, "A file name is required."},
        {"c.gif", false,
         "There is already a file named \"c.gif\" in this folder.  Choose another name."},
        {"C.GIF", false,
         "There is already a file named \"C.GIF\" in this folder.  Choose another name."},
        {"sub/b.jpg", false,
         "\"sub/b.jpg\" cannot be used as a file name.  A name may not be \".\" or \"..\" and "
         "may not contain \"/\"."},
        {"..", false,
         "\"..\" cannot be used as a file name.  A name may not be \".\" or \"..\" and may not "
         "contain \"/\"."},
        {"b.jpg", true, "The file %1a.jpg no longer exists."},
    };
    const auto folder = pics.path();
    // With the subfolder present, "sub/b.jpg" would be a possible target for a move, so its
    // refusal has to come from the rule on names.
    pics.folder(QStringLiteral("sub"));
    // Two names that differ only in case, with different colours, so that overwriting or swapping
    // either one shows up in the contents. Each is also typed as a new name below and must be
    // refused.
    writePicture(folder + QStringLiteral("c.gif"), 20, 10, Qt::blue);
    writePicture(folder + QStringLiteral("C.GIF"), 20, 10, Qt::green);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName.toStdString());
        // Written again for each case, so that a case which loses a.jpg cannot affect another.
        writePicture(folder + QStringLiteral("a.jpg"), 40, 30);
        showFolder(pics, false);
        clickRow(files(), QStringLiteral("a.jpg"));
        const auto listBefore = listed();
        const auto others = QStringList{"c.gif", "C.GIF"};
        QList<QByteArray> contents;
        for (const auto& name : others)
            contents.append(content(folder + name));
        app.doubles.messages->texts.clear();

        auto* dialog = openRename();
        ASSERT_NE(dialog, nullptr);
        // Removed only once the dialog is open, so the loss is discovered when the rename is
        // attempted.
        if (c.removeFirst)
            QFile::remove(folder + QStringLiteral("a.jpg"));
        typeAndConfirm(*dialog, c.newName, Confirm::button);

        // Only the message about the missing file has a place for the folder. The folder ends in a
        // separator, so "%1a.jpg" becomes the full path.
        const auto message = c.removeFirst ? c.message.arg(folder) : c.message;
        EXPECT_EQ(app.doubles.messages->texts, QStringList{message});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(mainWindow().isEnabled());
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("a.jpg")), !c.removeFirst);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("b.jpg")));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("sub/b.jpg")));
        for (int i = 0; i < others.size(); ++i)
            EXPECT_EQ(content(folder + others[i]), contents[i]) << others[i].toStdString();
        // This holds for the vanished file too: a failed rename does not refresh the list, which
        // still shows a.jpg.
        EXPECT_EQ(listed(), listBefore);

        // The close box: the window manager asks the dialog to close.
        dialog->close();
        // The next case depends on this, as it clicks in the main window again.
        EXPECT_TRUE(windowsEnabled());
    }
}

// The close box and Esc cancel; the keyboard is back on the file list after.
TEST_F(RenameTest, CloseBoxAndEscRenameNothing) {
    pics.picture(QStringLiteral("a.jpg"), 40, 30);
    showFolder(pics, false);
    // Both cancels run against the same application and file, so the second also shows that the
    // dialog can be opened again after a cancel.
    const std::function<void(RenameDialog&)> cancels[] = {
        // The close box: the window manager asks the dialog to close.
        [](RenameDialog& dialog) { dialog.close(); },
        [](RenameDialog& dialog) {
            // Sent to the text box, where the typing was, so Esc has to work from there and not
            // just on the dialog itself.
            pressKey(child<QLineEdit>(dialog, "txtrename"), Qt::Key_Escape);
        },
    };
    for (const auto& cancel : cancels) {
        clickRow(files(), QStringLiteral("a.jpg"));
        auto* dialog = openRename();
        ASSERT_NE(dialog, nullptr);
        // A valid, unused name is typed first; if a cancel were taken as a confirmation, the
        // rename would succeed and b.jpg would appear.
        typeInto(child<QLineEdit>(*dialog, "txtrename"), QStringLiteral("b.jpg"));
        cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(windowsEnabled());
        EXPECT_TRUE(QFile::exists(pics.file(QStringLiteral("a.jpg"))));
        EXPECT_FALSE(QFile::exists(pics.file(QStringLiteral("b.jpg"))));
        EXPECT_EQ(listed(), QStringList{"a.jpg"});
        EXPECT_EQ(selected(), QStringLiteral("a.jpg"));
        // Focus returns through window activation, which can arrive after the dialog has closed,
        // so it is polled for up to a second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &files(); }, 1000));
    }
}

TEST_F(RenameTest, NothingSelectedOpensNoDialog) {
    // No folder has been shown yet, so the list has no selection and the shortcut must leave both
    // windows as they were.
    ASSERT_EQ(selected(), QString());
    EXPECT_EQ(openRename(), nullptr);
    EXPECT_TRUE(windowsEnabled());
}

} // namespace
} // namespace kelvaro::testing
