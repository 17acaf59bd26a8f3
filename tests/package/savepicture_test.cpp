// Saving a package picture by Ctrl+S against hostile package names and the
// program's own files: where the dialog opens, what it offers, and what is
// written where.
#include "packageviewingfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "storage/settings.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// An unreadable file gives an empty array, so comparing two missing files would succeed; the tests
// pair this with existence or size checks where that matters.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The bytes are flushed when the QFile closes at the end of the
// function, so a caller can read them back at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives a small blue picture in the named format, so a test can serve content whose real type
// disagrees with the extension in its address.
QByteArray encoded(const char* format) {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every file and folder under `root` (links not followed) with its size.
QStringList tree(const QString& root) {
    // Each entry is a relative path, a space and a size, such as "sunset.png 345". Only sizes are
    // noted, so a rewrite of equal length goes unseen; tests that care compare contents as well.
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append(QDir(root).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                       QString::number(it.fileInfo().size()));
    }
    // QDirIterator promises no order, so two listings are comparable only once sorted.
    entries.sort();
    return entries;
}

// Adds the steps the save tests share. fetch() leaves a downloaded picture ready and the dialog
// and message records empty, so whatever is recorded afterwards comes from the test's own save().
class SavePicture : public PackageViewing {
protected:
    // Opens a package of one picture that may be saved, serving `bytes` at
    // `address`, and picks it.
    void fetch(const QString& name, const QByteArray& address, const QByteArray& bytes) {
        web.serve(address, CannedResponse::content(bytes));
        open({record(name, web.url(QString::fromLatin1(address)), {.allowSave = true})});
        pick(0);
        // A failed fetch stops here with the info label's caption as the explanation. The
        // assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QFileInfo::exists(download())) << caption().toStdString();
        dialogs().requests.clear();
        app.doubles.messages->texts.clear();
    }
    // Ctrl+S on the main window.
    void save() {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::savePackagePicture).shortcut());
    }
    ScriptedFileDialogs& dialogs() { return *app.doubles.fileDialogs; }
    QString settingsFile() { return app.folder.file(QString::fromLatin1(kSettingsFileName)); }
};

// The offered name is the package name without its path parts, plus an extension taken from the
// bytes. "a/b/../c" loses its slashes and becomes "ab..c"; its address ends in .gif but the
// content is JPEG, so "ab..c.jpg" is offered.
TEST_F(SavePicture, EnterSavesInTheListedFolderUnderTheNameAndTrueTypeOfThePicture) {
    const struct {
        QString name;
        QByteArray address;
        QByteArray bytes;
        QString offered;
    } cases[] = {
        {"10000000", "/10000000.dat", png(10, 10), "10000000.png"},
        {"../x", "/x.jpg", png(10, 10), "x.png"},
        {"a/b/../c", "/a/b.gif", encoded("JPG"), "ab..c.jpg"},
        {"-rf", "/rf.png", encoded("BMP"), "rf.bmp"},
        {"sunset", "/sunset", png(10, 10), "sunset.png"},
    };
    const auto settings = contents(settingsFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        fetch(c.name, c.address, c.bytes);
        // Both listings are taken after the fetch, so the package file and the download are
        // already in them and only the save can make a difference.
        const auto listed = tree(pics.path());
        const auto program = tree(app.folder.path());
        // Read before saving, because the save moves the file away.
        const auto fetched = contents(download());

        dialogs().answers = {ScriptedFileDialogs::acceptOffered};
        save();

        ASSERT_EQ(dialogs().requests.size(), 1u);
        const auto& request = dialogs().requests[0];
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.title, QStringLiteral("Save picture"));
        EXPECT_EQ(request.folder, pics.path());
        EXPECT_EQ(request.fileName, c.offered);
        EXPECT_EQ(caption(), QStringLiteral("image saved."));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        // One new file, in the listed folder; the program folder lost only the download.
        auto expected = listed;
        // Built in the same form as an entry of tree(), then sorted again, since the new name may
        // belong anywhere in the list.
        expected.append(c.offered + QLatin1Char(' ') + QString::number(fetched.size()));
        expected.sort();
        EXPECT_EQ(tree(pics.path()), expected);
        EXPECT_EQ(contents(pics.file(c.offered)), fetched);
        auto left = program;
        // The download has the same name in each round: the save has moved the previous one away,
        // which leaves 00000001.dat free again.
        left.removeAll(QStringLiteral("00000001.dat ") + QString::number(fetched.size()));
        EXPECT_EQ(tree(app.folder.path()), left);
        EXPECT_EQ(contents(settingsFile()), settings);
        QFile::remove(pics.file(c.offered));
    }
}

// Two copies of the program on one program folder, each showing a package
// picture: Ctrl+S saves the picture this copy shows, whatever the other fetched
// since.
TEST_F(SavePicture, EachCopyOfTheProgramSavesThePictureItShows) {
    // The other copy started first: it holds the first download file.
    const auto othersDownload = app.folder.file(QStringLiteral("00000001.dat"));
    // The lock stands in for the other running copy and is held until the test ends. With
    // 00000001.dat taken, this copy has to download to 00000002.dat.
    QLockFile otherCopy(othersDownload + QStringLiteral(".lock"));
    ASSERT_TRUE(otherCopy.tryLock(0));
    const auto mine = png(10, 10);
    fetch(QStringLiteral("sunset"), "/sunset.png", mine);
    // The other copy fetches a picture of its own.
    writeFile(othersDownload, png(30, 20));

    dialogs().answers = {ScriptedFileDialogs::acceptOffered};
    save();

    EXPECT_EQ(caption(), QStringLiteral("image saved."));
    EXPECT_EQ(contents(pics.file(QStringLiteral("sunset.png"))), mine);
    EXPECT_EQ(contents(othersDownload), png(30, 20));
    // The path is still reported after the save, although the file itself has been moved.
    EXPECT_EQ(download(), app.folder.file(QStringLiteral("00000002.dat")));
}

TEST_F(SavePicture, TheProgramsOwnFilesAreRefusedAndTheDialogOpensAgain) {
    // The link makes a path under the picture folder lead into the program folder, so comparing
    // path text alone would let the last case through.
    ASSERT_TRUE(QFile::link(app.folder.path(), pics.file(QStringLiteral("link"))));
    const QString cases[] = {
        app.folder.file(QStringLiteral("10000000.dat")),
        app.folder.file(QStringLiteral("data")),
        app.folder.file(QStringLiteral("data/sunset.png")),
        app.folder.file(QStringLiteral("custom/custom.txt")),
        app.folder.file(QStringLiteral("00000001.dat")),
        app.folder.path() + QStringLiteral("/data/../10000000.dat"),
        pics.file(QStringLiteral("link/10000000.dat")),
    };
    // One fetch serves all the cases, because a refused and then cancelled save leaves the
    // download in place.
    fetch(QStringLiteral("10000000"), "/10000000.dat", png(10, 10));
    const auto settings = contents(settingsFile());
    const auto program = tree(app.folder.path());
    const auto listed = tree(pics.path());
    for (const auto& target : cases) {
        SCOPED_TRACE(target.toStdString());
        dialogs().requests.clear();
        app.doubles.messages->texts.clear();
        // Blanked so that the check below proves the refusal and the cancel left the caption
        // alone.
        mainWindow().infoLabel().setCaption(QString());
        // The user picks the file, is told why not, and then cancels.
        dialogs().answers = {target, std::nullopt};
        save();

        ASSERT_EQ(app.doubles.messages->texts.size(), 1);
        EXPECT_TRUE(app.doubles.messages->texts[0].contains(QStringLiteral("belongs to Kelvaro")))
            << app.doubles.messages->texts[0].toStdString();
        ASSERT_EQ(dialogs().requests.size(), 2u);
        // The dialog comes back at the path exactly as chosen, with any ".." or link in it
        // unresolved.
        EXPECT_EQ(dialogs().requests[1].start, target);
        EXPECT_EQ(caption(), QString());
        // Compared by content because the listing below would miss a change that kept the file's
        // size.
        EXPECT_EQ(contents(settingsFile()), settings);
        EXPECT_EQ(tree(app.folder.path()), program);
        EXPECT_EQ(tree(pics.path()), listed);
    }
}

// Answers the replace question first with No and then with Yes on the same download. The second
// half works only because declining and cancelling keep the fetched file.
TEST_F(SavePicture, AnExistingFileIsReplacedOnlyAfterYes) {
    fetch(QStringLiteral("sunset"), "/sunset.jpg", png(10, 10));
    const auto fetched = contents(download());
    const auto taken = pics.file(QStringLiteral("taken.png"));
    writeFile(taken, "keep me");

    // No: nothing is replaced and the dialog opens again on that name; then cancel.
    app.doubles.messages->answers = {Answer::no};
    // The second answer is for the dialog that opens again after No; it cancels and so ends the
    // save.
    dialogs().answers = {taken, std::nullopt};
    save();
    ASSERT_EQ(app.doubles.messages->texts.size(), 1);
    EXPECT_EQ(app.doubles.messages->texts[0],
              taken + QStringLiteral(" already exists.  Do you want to replace it?"));
    // Enter answers No: the question cannot be undone.
    EXPECT_EQ(app.doubles.messages->buttonSets.back(), Buttons::yesNoDefaultNo);
    ASSERT_EQ(dialogs().requests.size(), 2u);
    EXPECT_EQ(dialogs().requests[1].start, taken);
    EXPECT_EQ(contents(taken), "keep me");
    EXPECT_TRUE(QFileInfo::exists(download()));

    app.doubles.messages->answers = {Answer::yes};
    dialogs().answers = {taken};
    save();
    EXPECT_EQ(caption(), QStringLiteral("image saved."));
    EXPECT_EQ(contents(taken), fetched);
    EXPECT_FALSE(QFileInfo::exists(download()));
}

TEST_F(SavePicture, AGoneListedFolderOpensTheDialogElsewhereThanTheProgramFolder) {
    fetch(QStringLiteral("sunset"), "/sunset.png", png(10, 10));
    const auto listed = pics.path();
    // The package goes with the folder, but the download lies in the program folder and can still
    // be offered.
    ASSERT_TRUE(QDir(listed).removeRecursively());
    save();
    ASSERT_EQ(dialogs().requests.size(), 1u);
    const auto folder = dialogs().requests[0].folder;
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // Compared as QDir objects, so different spellings of one folder still count as equal.
    EXPECT_NE(QDir(folder), QDir(app.folder.path()));
    EXPECT_EQ(dialogs().requests[0].fileName, QStringLiteral("sunset.png"));
}

} // namespace
} // namespace kelvaro::testing
