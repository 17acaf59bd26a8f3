/*
 * Checks what Ctrl+S does with a package picture, and what a click on the info label does with the
 * package's home address. Each test opens a package through the fixture, picks an entry to fetch
 * its picture, and then acts. Answers for the file dialog and message box are queued in the
 * application's doubles beforehand, and the requests, texts and program starts these recorded are
 * compared afterwards.
 */
#include "packageviewingfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Gives an empty array when the file can't be opened, the same as for an empty file, so a caller
// that needs real bytes has to check for emptiness first.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveFromPackage : public PackageViewing {
protected:
    // Ctrl+S on the main window.
    void save() {
        // The key comes from the menu item itself, so the test follows a changed shortcut.
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::savePackagePicture).shortcut());
    }
};

TEST_F(SaveFromPackage, RefusedOutsideAPackageOrWhenLocked) {
    pics.picture(QStringLiteral("a.jpg"));
    const auto address = served("/sunset.jpg", 10, 10);
    const QString notIn = QStringLiteral("You must be in a .KVF with image selected to save.");
    // The package is open but no entry is picked yet, which counts as having no image selected.
    open({record("sunset", address)});
    save();
    EXPECT_EQ(caption(), notIn);

    pick(0);
    save();
    EXPECT_EQ(caption(), QStringLiteral("This .KVF is locked from saving images."));

    // Saving is allowed this time, so the refusal below can't come from the lock.
    open({record("sunset", address, {.allowSave = true})});
    pick(0);
    // Selecting an ordinary picture leaves the package, although the package list still has text.
    // That leftover text must not be enough to allow a save.
    clickRow(mainWindow().fileList(), QStringLiteral("a.jpg"));
    ASSERT_FALSE(mainWindow().packageList().text().isEmpty());
    save();
    EXPECT_EQ(caption(), notIn);
    EXPECT_TRUE(app.doubles.fileDialogs->requests.empty());
}

TEST_F(SaveFromPackage, MovesTheDownloadUnderTheChosenName) {
    const auto address = served("/pics/sunset.jpg", 10, 10);
    const auto target = pics.folder(QStringLiteral("saved")) + QStringLiteral("mine.jpg");
    // Creates an empty file under the chosen name, so that saving there raises the replace
    // question.
    QFile(target).open(QIODevice::WriteOnly);
    open({record("sunset", address, {.allowSave = true}),
          record("-../x", address, {.allowSave = true})});

    pick(0);
    const auto fetched = contents(download());
    ASSERT_FALSE(fetched.isEmpty());
    // One answer per save: the first is cancelled, the second chooses the target.
    app.doubles.fileDialogs->answers = {std::nullopt, target};
    save();
    // Cancelling must keep the download, or the second save would have nothing to move.
    EXPECT_TRUE(QFileInfo::exists(download()));
    app.doubles.messages->answers = {Answer::yes}; // replace mine.jpg
    save();
    ASSERT_EQ(app.doubles.fileDialogs->requests.size(), 2u);
    const auto& request = app.doubles.fileDialogs->requests.back();
    EXPECT_TRUE(request.save);
    // The served picture is a PNG, whatever its address says.
    EXPECT_EQ(request.fileName, QStringLiteral("sunset.png"));
    EXPECT_EQ(request.filter, QStringLiteral("All Files |*.*"));
    EXPECT_EQ(caption(), QStringLiteral("image saved."));
    EXPECT_FALSE(QFileInfo::exists(download()));
    EXPECT_EQ(contents(target), fetched);

    // Saved once, the download is gone: the user is told and nothing is touched.
    const auto other = pics.file(QStringLiteral("other.jpg"));
    // The dialog answer below names this file, so a save that wrongly went ahead would disturb its
    // bytes.
    QFile keep(other);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep me");
    keep.close();
    app.doubles.fileDialogs->answers = {other};
    save();
    EXPECT_EQ(caption(),
              QStringLiteral(
                  "There is no downloaded image to save. Click the image again, then save it."));
    EXPECT_EQ(contents(other), "keep me");

    // Picking fetches again, so there is a download to save once more. The name "-../x" is offered
    // as "x.png": the leading dash, dots and slash are gone.
    pick(1);
    app.doubles.fileDialogs->answers = {std::nullopt};
    save();
    EXPECT_EQ(app.doubles.fileDialogs->requests.back().fileName, QStringLiteral("x.png"));
}

TEST_F(SaveFromPackage, HomeSiteGoesToTheBrowserOnlyAsAWebAddress) {
    const auto address = served("/a.png", 10, 10);
    const QString browser = QStringLiteral("/usr/bin/browser");
    const struct {
        QString home;
        QString browser;
        bool started;
    } cases[] = {
        {"http://home.example/", browser, true},
        {"https://home.example/gallery?x=1", browser, true},
        {"--remote-shell", browser, false},
        {"file:///etc/passwd", browser, false},
        {"", browser, false},
        {"http://home.example/", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home.toStdString());
        setOption(state(), &ProgramOptions::browser, c.browser);
        // The doubles keep their records from one case to the next, so both are emptied before
        // each click.
        app.doubles.programs->started.clear();
        app.doubles.messages->texts.clear();
        open({record("a", address, {}, c.home)});
        pick(0);
        clickOn(mainWindow().infoLabel());
        if (c.started) {
            ASSERT_EQ(app.doubles.programs->started.size(), 1u);
            EXPECT_EQ(app.doubles.programs->started[0].program, state().options().browser);
            EXPECT_EQ(app.doubles.programs->started[0].arguments, QStringList{c.home});
        } else {
            EXPECT_TRUE(app.doubles.programs->started.empty());
        }
        EXPECT_EQ(app.doubles.messages->texts.size(), c.browser.isEmpty() ? 1 : 0);
        if (c.browser.isEmpty()) {
            // value(0) gives an empty string when the list is empty, so a failed count above
            // doesn't turn into an out-of-range access here.
            EXPECT_EQ(app.doubles.messages->texts.value(0),
                      "No Default Internet Browser found. Please go into Options and set one.");
        }
    }
}

} // namespace
} // namespace kelvaro::testing
