// Package creation's file dialogs say what they do and open on the folder being
// packaged, never on the program's folder.
#include "fixtures.h"
#include "package/packagecreationdialog.h"
#include "support/input.h"
#include "support/qtprinting.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace kelvaro::testing {
namespace {

// Clicks Browse twice and the save button once with prepared answers, then compares the requests
// the dialogs recorded, in order.
TEST(PackageCreationDialogs, OpenOnTheFolderBeingPackaged) {
    RunningApp app;
    PictureFolder pictures;
    // The path is taken to end in a separator, since a file name is appended to it directly below.
    const auto sub = pictures.folder(QStringLiteral("sub"));
    app.walkTo(pictures.path());
    app.finishStartup();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::createPackage).shortcut());
    auto* dialog = shownWindow<PackageCreationDialog>();
    ASSERT_NE(dialog, nullptr);
    auto& dialogs = *app.doubles.fileDialogs;

    // Browse opens on the listed folder; the folder of the file chosen becomes
    // the source, where both dialogs open next.
    dialogs.answers = {sub + QStringLiteral("any.jpg"), std::nullopt, std::nullopt};
    clickOn(child<QPushButton>(*dialog, "browse_button"));
    clickOn(child<QPushButton>(*dialog, "browse_button"));
    clickOn(child<QPushButton>(*dialog, "Command1"));

    const struct {
        bool save;
        QString title;
        QString start;
    } expected[] = {
        {false, "Open picture", pictures.path()},
        {false, "Open picture", sub},
        {true, "Save package", sub},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the requests by the
    // expected count.
    ASSERT_EQ(dialogs.requests.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogs.requests[i].save, expected[i].save);
        EXPECT_EQ(dialogs.requests[i].title, expected[i].title);
        EXPECT_EQ(dialogs.requests[i].start, expected[i].start);
    }
}

// An existing package is replaced only after Yes (Enter answers No), and the
// program's own files are never written, whatever name the dialog gives.
TEST(PackageCreationDialogs, AnExistingPackageIsReplacedOnlyAfterYes) {
    RunningApp app;
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    const auto existing = pictures.file(QStringLiteral("shop.kvf"));
    pictures.text(QStringLiteral("shop.kvf"), "kept");
    const auto settingsFile = app.folder.file(QString::fromLatin1(kSettingsFileName));
    // Taken before the program starts acting, for comparison after every case. The lambda returns
    // a value, so it can use EXPECT but not ASSERT, which returns without one.
    const auto settingsBefore = [&] {
        QFile file(settingsFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    app.walkTo(pictures.path());
    app.finishStartup();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::createPackage).shortcut());
    auto* dialog = shownWindow<PackageCreationDialog>();
    ASSERT_NE(dialog, nullptr);
    typeInto(child<QLineEdit>(*dialog, "txtweburl"), QStringLiteral("http://example.org/pictures"));
    // Gives empty contents when the file cannot be opened, so a package that vanished would also
    // count as changed.
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case {
        const char* what;
        QString chosen;
        std::optional<Answer> replace; // nothing: no question may be asked
        bool written;
    };
    // The order matters: Yes overwrites "kept" and so comes last, after the cases that need the
    // package intact.
    const Case cases[] = {
        {"inside the description store", app.folder.file(QStringLiteral("data/shop")), {}, false},
        {"an existing package, No", existing, Answer::no, false},
        {"an existing package, Yes", existing, Answer::yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.doubles.messages->texts.clear();
        app.doubles.messages->buttonSets.clear();
        app.doubles.fileDialogs->answers = {c.chosen};
        if (c.replace)
            app.doubles.messages->answers = {*c.replace};
        clickOn(child<QPushButton>(*dialog, "Command1"));
        // The first case has no answer prepared, yet one message is still expected: a refusal
        // instead of a question.
        ASSERT_EQ(app.doubles.messages->texts.size(), 1u);
        if (c.replace) {
            EXPECT_TRUE(app.doubles.messages->texts.front().contains(QStringLiteral("replace")));
            // No is the default button, so pressing Enter by habit keeps the existing package.
            EXPECT_EQ(app.doubles.messages->buttonSets.front(), Buttons::yesNoDefaultNo);
        }
        EXPECT_EQ(contents(existing) != "kept", c.written);
        // The chosen name had no extension, so the check looks for the name with the package
        // extension added.
        EXPECT_FALSE(QFile::exists(app.folder.file(QStringLiteral("data/shop.kvf"))));
        EXPECT_EQ(contents(settingsFile), settingsBefore);
    }
}

} // namespace
} // namespace kelvaro::testing
