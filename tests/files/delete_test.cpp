#include "filesfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "support/input.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFile>

namespace kelvaro::testing {
namespace {

class DeleteTest : public FilesTest {
protected:
    // Image › Delete by its shortcut on the main window.
    void pressDelete() {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::remove).shortcut());
    }
};

// Each picture has a size of its own, so the image window tells which is shown.
const QSize kSizes[] = {{30, 20}, {40, 30}, {50, 40}};
const QStringList kNames{"a.jpg", "b.jpg", "c.jpg"};

TEST_F(DeleteTest, DeletesTheSelectedFileAndShowsTheOneBefore) {
    const struct {
        bool viaParent;
        QString deleted;
        QString selectedAfter;
    } cases[] = {
        {false, "b.jpg", "a.jpg"},
        {true, "b.jpg", "a.jpg"},
        {false, "a.jpg", "b.jpg"},
        {false, "c.jpg", "b.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted.toStdString() + (c.viaParent ? " in sub" : ""));
        const PictureFolder where;
        const auto folder = pictureFolder(where, c.viaParent);
        for (int i = 0; i < kNames.size(); ++i)
            writePicture(folder + kNames[i], kSizes[i].width(), kSizes[i].height());
        showFolder(where, c.viaParent);
        clickRow(files(), c.deleted);
        app.doubles.messages->texts.clear();
        app.doubles.messages->buttonSets.clear();
        app.doubles.messages->answers = {Answer::yes};

        pressDelete();

        EXPECT_EQ(app.doubles.messages->texts,
                  QStringList{"Are you sure you wish to delete " + folder + c.deleted + "?"});
        EXPECT_EQ(app.doubles.messages->buttonSets, std::vector<Buttons>{Buttons::yesNoDefaultNo});
        auto remaining = kNames;
        remaining.removeOne(c.deleted);
        EXPECT_EQ(listed(), remaining);
        EXPECT_EQ(selected(), c.selectedAfter);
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
        ASSERT_TRUE(QFile::setPermissions(file, c.permissions));
        app.walkTo(folder.path());
        clickRow(files(), QStringLiteral("b.jpg"));
        app.doubles.messages->texts.clear();
        app.doubles.messages->answers = {c.answer};
        if (c.removeFirst)
            app.doubles.messages->whileWaiting = [&] { QFile::remove(file); };

        pressDelete();
        app.doubles.messages->whileWaiting = nullptr;

        const auto question = "Are you sure you wish to delete " + folder.path() + "b.jpg?";
        QStringList expected{question};
        if (!c.message.isEmpty())
            expected.append(c.message);
        EXPECT_EQ(app.doubles.messages->texts, expected);
        EXPECT_EQ(QFile::exists(file), !c.removeFirst);
        EXPECT_EQ(listed(), kNames);
        EXPECT_EQ(selected(), QStringLiteral("b.jpg"));
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().pixmap().size(), kSizes[1]);
    }
}

TEST_F(DeleteTest, LastFileLeavesNoneAndThePicture) {
    pics.picture(QStringLiteral("a.jpg"), 40, 30);
    showFolder(pics, false);
    ASSERT_EQ(selected(), QStringLiteral("a.jpg"));
    app.doubles.messages->answers = {Answer::yes};

    pressDelete();

    EXPECT_FALSE(QFile::exists(pics.file(QStringLiteral("a.jpg"))));
    EXPECT_EQ(listed(), QStringList{"[none]"});
    EXPECT_EQ(files().listIndex(), -1);
    EXPECT_EQ(selected(), QString());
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
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    EXPECT_TRUE(QFile::exists(pics.file(QStringLiteral("a.jpg"))));
}

} // namespace
} // namespace kelvaro::testing
