/*
 * Drives the deletion of pictures from the main window, by shortcut or by key, and checks what is
 * left on disk, in the trash, in the file list and in the image window. The fixture points HOME
 * and XDG_DATA_HOME at a temporary folder and puts the old values back afterwards, so trashed
 * files can be looked up under data/Trash. Questions go to a message double: a test sets the
 * answers before pressing the key, then compares the recorded texts and button sets. Table tests
 * run all their rows against one application, so each row clears the recorded texts first.
 */
#include "filesfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "support/input.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <utility>
#include <vector>

namespace kelvaro::testing {
namespace {

// The user's home and trash are this test's own: deleted pictures go there.
class DeleteTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // Read before the variables are overwritten below; taken later, TearDown would put back
        // this test's own folder.
        saved_ = {{"HOME", qgetenv("HOME")}, {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")}};
        qputenv("HOME", QFile::encodeName(user_.path()));
        // XDG_DATA_HOME names this subfolder, hence the data/Trash paths in the lookups further
        // down.
        QDir(user_.path()).mkdir(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(user_.filePath(QStringLiteral("data"))));
    }
    void TearDown() override {
        // The environment belongs to the whole process: a value left behind would send later tests
        // to a folder that goes away with `user_`.
        for (const auto& [name, value] : saved_)
            qputenv(name, value);
        FilesTest::TearDown();
    }

    // Image › Delete by its shortcut on the main window.
    void pressDelete() {
        // The key sequence is taken from the menu item itself, so a changed shortcut needs no
        // change here.
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::remove).shortcut());
    }

    // The trash's copy of `name`, and where its .trashinfo says it came from.
    QString trashed(const QString& name) const {
        // Builds the path only; whether a copy is there is for the caller to check.
        return user_.filePath(QStringLiteral("data/Trash/files/") + name);
    }
    QString trashedFrom(const QString& name) const {
        QFile info(user_.filePath(QStringLiteral("data/Trash/info/") + name +
                                  QStringLiteral(".trashinfo")));
        if (!info.open(QIODevice::ReadOnly))
            return {};
        // The path follows the five characters of "Path=" and is percent-encoded:
        // "Path=/tmp/my%20pics/b.jpg" gives "/tmp/my pics/b.jpg".
        for (const auto& line : info.readAll().split('\n'))
            if (line.startsWith("Path="))
                return QUrl::fromPercentEncoding(line.mid(5));
        // Without a Path line the result is empty, as for a missing info file, so a comparison
        // with the real path fails either way.
        return {};
    }
    // Empties the trash, so that a name trashed before keeps its name there.
    void emptyTrash() { QDir(user_.filePath(QStringLiteral("data/Trash"))).removeRecursively(); }

private:
    // Removed with the fixture object, which is after TearDown has restored the variables that
    // point into it.
    QTemporaryDir user_;
    // The names point to string literals, which last as long as the program; the values are
    // copies.
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// Each picture has a size of its own, so the image window tells which is shown.
const QSize kSizes[] = {{30, 20}, {40, 30}, {50, 40}};
// Runs in step with kSizes: a name's index gives its picture's size, so b.jpg is index 1 and 40 by
// 30.
const QStringList kNames{"a.jpg", "b.jpg", "c.jpg"};

TEST_F(DeleteTest, MovesTheSelectedFileToTheTrashAndShowsTheOneBefore) {
    const struct {
        bool viaParent;
        QString deleted;
        // The row above takes over: b.jpg gives a.jpg, c.jpg gives b.jpg. For a.jpg there is none
        // above, so the one below is selected.
        QString selectedAfter;
        bool byKey; // the file list's Delete key, else Image › Delete's Ctrl+D
    } cases[] = {
        {false, "b.jpg", "a.jpg", false},
        {true, "b.jpg", "a.jpg", true},
        {false, "a.jpg", "b.jpg", true},
        {false, "c.jpg", "b.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted.toStdString() + (c.viaParent ? " in sub" : "") +
                     (c.byKey ? " by the Delete key" : " by Ctrl+D"));
        const PictureFolder where;
        const auto folder = pictureFolder(where, c.viaParent);
        // Names are appended directly, so `folder` has to end with a separator.
        for (int i = 0; i < kNames.size(); ++i)
            writePicture(folder + kNames[i], kSizes[i].width(), kSizes[i].height());
        showFolder(where, c.viaParent);
        clickRow(files(), c.deleted);
        app.doubles.messages->texts.clear();
        app.doubles.messages->buttonSets.clear();
        app.doubles.messages->answers = {Answer::yes};
        // Two rows delete a b.jpg. The copy left by the first would satisfy the check on the trash
        // in the second, even if nothing had been moved there.
        emptyTrash();
        // A sidecar's name is the full picture name plus .xmp (b.jpg.xmp, not b.xmp). An empty
        // file will do, as only its whereabouts are checked.
        QFile sidecar(folder + c.deleted + ".xmp");
        ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
        sidecar.close();

        if (c.byKey)
            pressKey(files(), Qt::Key_Delete);
        else
            pressDelete();

        // Comparing the whole list also shows that no second message followed the question.
        EXPECT_EQ(app.doubles.messages->texts,
                  QStringList{"Are you sure you wish to delete " + folder + c.deleted + "?"});
        EXPECT_TRUE(QFile::exists(trashed(c.deleted)));
        EXPECT_EQ(trashedFrom(c.deleted), QFileInfo(folder + c.deleted).absoluteFilePath());
        EXPECT_FALSE(QFile::exists(folder + c.deleted + ".xmp")) << "the sidecar goes along";
        EXPECT_TRUE(QFile::exists(trashed(c.deleted + ".xmp")));
        EXPECT_EQ(app.doubles.messages->buttonSets, std::vector<Buttons>{Buttons::yesNoDefaultNo});
        auto remaining = kNames;
        remaining.removeOne(c.deleted);
        EXPECT_EQ(listed(), remaining);
        EXPECT_EQ(selected(), c.selectedAfter);
        // After b.jpg is deleted a.jpg is selected, index 0, so the pixmap has to be 30 by 20; 40
        // by 30 would mean the deleted picture is still shown.
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(),
                  kSizes[kNames.indexOf(c.selectedAfter)]);
        EXPECT_FALSE(QFile::exists(folder + c.deleted));
        for (const auto& name : remaining)
            EXPECT_TRUE(QFile::exists(folder + name)) << name.toStdString();
    }
}

TEST_F(DeleteTest, RefusedOrCancelledDeleteKeepsFileAndList) {
    const struct {
        const char* what;
        Answer answer;
        QFileDevice::Permissions permissions;
        bool removeFirst; // the file vanishes before the question is answered
        QString message;
    } cases[] = {
        {"answered No", Answer::no, QFile::ReadOwner | QFile::WriteOwner, false, {}},
        {"read-only", Answer::yes, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, false,
         "This image is read-only.  Change attributes and try again."},
        {"file gone", Answer::yes, QFile::ReadOwner | QFile::WriteOwner, true,
         "error 53 in image_delete_click "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureFolder folder;
        for (int i = 0; i < kNames.size(); ++i)
            folder.picture(kNames[i], kSizes[i].width(), kSizes[i].height());
        const auto file = folder.file(QStringLiteral("b.jpg"));
        // Set before the folder is shown and the question asked. The read-only row is answered
        // Yes, so the refusal comes from the file's state and not from the answer.
        ASSERT_TRUE(QFile::setPermissions(file, c.permissions));
        app.walkTo(folder.path());
        clickRow(files(), QStringLiteral("b.jpg"));
        app.doubles.messages->texts.clear();
        app.doubles.messages->answers = {c.answer};
        // Takes the file away while the question is open, so that deletion meets a missing file
        // although it was there when Delete was pressed.
        if (c.removeFirst)
            app.doubles.messages->whileWaiting = [&] { QFile::remove(file); };

        pressDelete();
        // The callback refers to `file`, which ends with this row, and must not run for the next
        // one.
        app.doubles.messages->whileWaiting = nullptr;

        const auto question = "Are you sure you wish to delete " + folder.path() + "b.jpg?";
        // The question comes first in each row; a refusal adds its message after it, while the
        // answer No adds nothing.
        QStringList expected{question};
        if (!c.message.isEmpty())
            expected.append(c.message);
        EXPECT_EQ(app.doubles.messages->texts, expected);
        EXPECT_EQ(QFile::exists(file), !c.removeFirst);
        // Holds for the vanished file too: a failed delete leaves its row, the selection and the
        // picture as they were.
        EXPECT_EQ(listed(), kNames);
        EXPECT_EQ(selected(), QStringLiteral("b.jpg"));
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), kSizes[1]);
    }
}

// Shift+Delete, and Delete where the trash cannot take the file, delete for good
// after a question of their own that defaults to No.
TEST_F(DeleteTest, ForGoodOnlyAfterItsOwnQuestion) {
    const struct {
        const char* what;
        bool shift;
        bool noTrash;
        std::vector<Answer> answers;
        bool gone;
    } cases[] = {
        {"Shift+Delete, Yes", true, false, {Answer::yes}, true},
        {"Shift+Delete, No", true, false, {Answer::no}, false},
        {"no trash, Yes twice", false, true, {Answer::yes, Answer::yes}, true},
        {"no trash, Yes then No", false, true, {Answer::yes, Answer::no}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureFolder folder;
        folder.picture(QStringLiteral("a.jpg"), 30, 20);
        folder.picture(QStringLiteral("b.jpg"), 40, 30);
        folder.text(QStringLiteral("b.jpg.xmp"));
        const auto path = folder.file(QStringLiteral("b.jpg"));
        // Set in every row, so that a trash switched off by one row does not stay off for the
        // next.
        app.doubles.trash->available = !c.noTrash;
        app.walkTo(folder.path());
        clickRow(files(), QStringLiteral("b.jpg"));
        app.doubles.messages->texts.clear();
        app.doubles.messages->buttonSets.clear();
        app.doubles.messages->answers = {c.answers.begin(), c.answers.end()};

        if (c.shift)
            pressKey(files(), Qt::Key_Delete, Qt::ShiftModifier);
        else
            pressDelete();

        const QString forGood = path + " for good? It cannot be brought back from the trash.";
        // Shift+Delete skips the trash and asks once. Without a trash the ordinary question comes
        // first, and its Yes leads to the second one.
        const QStringList asked =
            c.shift ? QStringList{"Are you sure you wish to delete " + forGood}
                    : QStringList{"Are you sure you wish to delete " + path + "?",
                                  path + " cannot be moved to the trash here. Delete it for "
                                         "good? It cannot be brought back."};
        EXPECT_EQ(app.doubles.messages->texts, asked);
        // One button set for each question: one for Shift+Delete, two where the trash is missing.
        EXPECT_EQ(app.doubles.messages->buttonSets,
                  std::vector<Buttons>(asked.size(), Buttons::yesNoDefaultNo));
        EXPECT_EQ(QFile::exists(path), !c.gone);
        // The sidecar shares the picture's fate. In the "Yes then No" row it must still be there,
        // so it may not go before the second answer.
        EXPECT_EQ(QFile::exists(path + ".xmp"), !c.gone);
        EXPECT_FALSE(QFile::exists(trashed(QStringLiteral("b.jpg"))));
        EXPECT_EQ(listed(), c.gone ? QStringList{"a.jpg"} : (QStringList{"a.jpg", "b.jpg"}));
    }
}

TEST_F(DeleteTest, LastFileLeavesNoneAndThePicture) {
    pics.picture(QStringLiteral("a.jpg"), 40, 30);
    showFolder(pics, false);
    // No row was clicked: showing the folder selects its first file, which the deletion below
    // relies on.
    ASSERT_EQ(selected(), QStringLiteral("a.jpg"));
    app.doubles.messages->answers = {Answer::yes};

    pressDelete();

    EXPECT_FALSE(QFile::exists(pics.file(QStringLiteral("a.jpg"))));
    // "[none]" is a placeholder row, not a file, so the list index is -1 and the selected name is
    // empty.
    EXPECT_EQ(listed(), QStringList{"[none]"});
    EXPECT_EQ(files().listIndex(), -1);
    EXPECT_EQ(selected(), QString());
    // With no other file to show, the deleted picture stays in the image window.
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), QSize(40, 30));
}

TEST_F(DeleteTest, NothingSelectedAsksNothing) {
    pics.picture(QStringLiteral("a.jpg"), 40, 30);
    showFolder(pics, false);
    // A click on ".." leaves "[none]" in the file list with nothing selected.
    clickRow(mainWindow().folderList(), QStringLiteral(".."));
    ASSERT_EQ(listed(), QStringList{"[none]"});
    ASSERT_EQ(selected(), QString());
    pressDelete();
    // No answer was set, since not even the question may appear.
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    EXPECT_TRUE(QFile::exists(pics.file(QStringLiteral("a.jpg"))));
}

} // namespace
} // namespace kelvaro::testing
