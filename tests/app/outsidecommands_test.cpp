/*
 * Tries the commands that hand work to something outside the main window: the picture editor, the
 * companion tools, the manual and the web browser. Program starts and message boxes go to test
 * doubles that record them, so the tests compare the exact program, arguments and texts. Most
 * tests share a fixture that has walked to a folder of pictures; they pick entries in the two
 * lists first, because the commands act on what is picked there. The last two tests do without the
 * fixture.
 */
#include "app/helpwindow.h"
#include "fixtures.h"
#include "input.h"
#include "options/optionsdialog.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/externalprograms.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A folder with a picture, and a subfolder whose name and picture hold blanks;
// the companion tools lie beside the program, so their menu items show.
class OutsidePrograms : public ::testing::Test {
protected:
    // The files are made before the walk, so the lists already find them when the folder is read.
    void SetUp() override {
        pictures.picture(QStringLiteral("a.jpg"));
        trip = pictures.folder(QStringLiteral("my trip; $(x)"));
        pictures.picture(QStringLiteral("my trip; $(x)/b b.jpg"));
        app.finishStartup();
        app.walkTo(pictures.path());
    }

    // Clicks the folder entry, then the file.
    void select(const QString& folderEntry, const QString& file) {
        // The folder has to come first, because picking one refills the file list. A failed ASSERT
        // in these helpers leaves only the helper; the test itself goes on.
        pickFolder(folderEntry);
        clickRow(app.mainWindow().fileList(), file);
        ASSERT_EQ(app.mainWindow().fileList().text(), file);
    }

    void pickFolder(const QString& folderEntry) {
        clickRow(app.mainWindow().folderList(), folderEntry);
        ASSERT_EQ(app.mainWindow().folderList().text(), folderEntry);
    }

    void chooseEdit() { chooseMenuItem(app.mainWindow().menuItem(MenuItem::edit)); }

    // Needs at least one recorded start, since back() on an empty list is undefined.
    RecordingProgramStarter::Start lastStart() const {
        return app.doubles.programs->started.back();
    }

    // Declared before the program, so that the folder is removed only after the program showing it
    // has been destroyed.
    PictureFolder pictures;
    QString trip;
    RunningApp app{QString(),
                   ProgramFolder::defaultSettings(),
                   {QStringLiteral("kv_html"), QStringLiteral("kv_thumb")}};
};

// The blanks, the semicolon and the $(x) would be split or expanded by a shell. Comparing with a
// list of one element shows that the path arrives whole and unchanged.
TEST_F(OutsidePrograms, EditStartsTheEditorWithThePicturePathAsOneArgument) {
    setOption(app.state(), &ProgramOptions::editor, QStringLiteral("/opt/paint it/editor"));
    // The path is the current folder joined with the picked entry as it stands, so "." gives
    // "./a.jpg" rather than a tidied path.
    const struct {
        QString folderEntry, file, argument;
    } cases[] = {
        {QStringLiteral("my trip; $(x)"), QStringLiteral("b b.jpg"),
         pictures.path() + QStringLiteral("my trip; $(x)/b b.jpg")},
        {QStringLiteral("."), QStringLiteral("a.jpg"), pictures.path() + QStringLiteral("./a.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        select(c.folderEntry, c.file);
        // The record grows over the rounds, so each round compares with the count just before its
        // own command.
        const auto before = app.doubles.programs->started.size();
        chooseEdit();
        ASSERT_EQ(app.doubles.programs->started.size(), before + 1);
        EXPECT_EQ(lastStart().program, app.state().options().editor);
        EXPECT_EQ(lastStart().arguments, QStringList{c.argument});
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(OutsidePrograms, EditWithNothingPickedStartsNothing) {
    // An editor is set, so a missing one cannot be the reason that nothing starts.
    setOption(app.state(), &ProgramOptions::editor, QStringLiteral("/opt/paint it/editor"));
    select(QStringLiteral("."), QStringLiteral("a.jpg"));
    // Going up empties the file list; the picture stays on screen, but no file
    // is picked any more.
    pickFolder(QStringLiteral(".."));
    // Makes sure the file list really has no pick before the command is tried.
    ASSERT_EQ(app.mainWindow().fileList().text(), QString());
    const auto before = app.doubles.programs->started.size();
    chooseEdit();
    EXPECT_EQ(app.doubles.programs->started.size(), before);
    // The command does nothing silently here, unlike the case of a missing editor, which shows a
    // message.
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(OutsidePrograms, EditWithoutAnEditorAsksForOne) {
    // Cleared explicitly, so the test does not depend on what the default settings hold.
    setOption(app.state(), &ProgramOptions::editor, QString());
    select(QStringLiteral("."), QStringLiteral("a.jpg"));
    chooseEdit();
    EXPECT_TRUE(app.doubles.programs->started.empty());
    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{"No Default Editor found. Please go into Options and set one."});
}

TEST_F(OutsidePrograms, CompanionToolsGetTheCurrentFolder) {
    // A picked subfolder is passed as the argument itself, while "." and ".." both give the folder
    // walked to, not its parent. One click does not enter a subfolder: the second round finds the
    // same entry in the list again.
    const struct {
        QAction* item;
        const char* tool;
        QString folderEntry, argument;
    } cases[] = {
        {&app.mainWindow().menuItem(MenuItem::html), "kv_html", QStringLiteral("my trip; $(x)"),
         trip},
        {&app.mainWindow().menuItem(MenuItem::thumbnails), "kv_thumb",
         QStringLiteral("my trip; $(x)"), trip},
        {&app.mainWindow().menuItem(MenuItem::html), "kv_html", QStringLiteral("."),
         pictures.path()},
        {&app.mainWindow().menuItem(MenuItem::thumbnails), "kv_thumb", QStringLiteral(".."),
         pictures.path()},
    };
    for (const auto& c : cases) {
        // The inner brackets make a std::string first; two plain character pointers could not be
        // added.
        SCOPED_TRACE(c.tool + (" " + c.folderEntry.toStdString()));
        pickFolder(c.folderEntry);
        const auto before = app.doubles.programs->started.size();
        pressShortcut(app.mainWindow(), c.item->shortcut());
        ASSERT_EQ(app.doubles.programs->started.size(), before + 1);
        // The tool is started by its full path in the tool folder, not by its bare name.
        EXPECT_EQ(lastStart().program, app.state().toolFolder() + QLatin1Char('/') + c.tool);
        EXPECT_EQ(lastStart().arguments, QStringList{c.argument});
    }
}

TEST_F(OutsidePrograms, CompanionToolSelectsTheFirstFolderEntryWhenNoneIs) {
    // ".." empties the file list; then no folder entry is selected, as before the
    // first pick after start-up (arranged: no click leaves a list so).
    pickFolder(QStringLiteral(".."));
    ASSERT_EQ(app.mainWindow().fileList().items(), QStringList{"[none]"});
    app.mainWindow().folderList().clearSelection();
    ASSERT_TRUE(app.mainWindow().folderList().text().isEmpty());
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::thumbnails).shortcut());
    // The command itself has picked the first entry, and the refilled file list shows that this
    // worked as a person's pick does.
    EXPECT_EQ(app.mainWindow().folderList().text(), app.mainWindow().folderList().list(0));
    EXPECT_TRUE(app.mainWindow().fileList().items().contains(QStringLiteral("a.jpg")));
    EXPECT_EQ(lastStart().arguments, QStringList{app.mainWindow().currentFolder()});
}

TEST_F(OutsidePrograms, AProgramThatCannotStartIsNamed) {
    // From here on the double reports each start as failed, for the editor and the companion tool
    // alike.
    app.doubles.programs->fail = true;
    setOption(app.state(), &ProgramOptions::editor, QStringLiteral("/nowhere/editor"));
    select(QStringLiteral("."), QStringLiteral("a.jpg"));
    chooseEdit();
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::html).shortcut());
    // Stops the test unless both messages came, since they are read by index below, in the order
    // of the commands.
    ASSERT_EQ(app.doubles.messages->texts.size(), 2);
    EXPECT_TRUE(app.doubles.messages->texts[0].contains(QStringLiteral("/nowhere/editor")));
    EXPECT_TRUE(
        app.doubles.messages->texts[1].contains(app.state().toolFile(QStringLiteral("kv_html"))));
}

TEST_F(OutsidePrograms, ManualOpensInTheHelpWindowOrSaysItIsMissing) {
    // Hidden windows are counted too, which lets the later count show that a closed help window is
    // used again rather than a second one made.
    const auto helpWindows = [] {
        QList<HelpWindow*> found;
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* help = qobject_cast<HelpWindow*>(widget))
                found.append(help);
        }
        return found;
    };
    // No manual lies beside the program yet, so the window opens with a text that names the file
    // it looked for.
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::manual).shortcut());
    ASSERT_EQ(helpWindows().size(), 1);
    auto* help = helpWindows().front();
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(
        help->manual->toPlainText().contains(app.state().toolFile(QStringLiteral("kelvaro.html"))));

    QFile manual(app.state().toolFile(QStringLiteral("kelvaro.html")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("<html><body><h1>Guide to the lists</h1></body></html>");
    // Closing writes the text out to disk before the help window reads it.
    manual.close();
    // Its close box.
    help->close();
    QCoreApplication::processEvents();

    // F1 belongs to the main window: pressed on the image window it opens nothing.
    pressShortcut(*app.state().imageWindow(), QKeySequence(Qt::Key_F1));
    // The closed window is only hidden, so the pointer stays good for the checks that follow.
    EXPECT_FALSE(help->isVisible());

    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::manual).shortcut());
    EXPECT_EQ(helpWindows().size(), 1);
    EXPECT_TRUE(help->isVisible());
    // The window that earlier told of the missing file now shows the new text, so the file is read
    // again at each opening.
    EXPECT_EQ(help->manual->toPlainText().trimmed(), QStringLiteral("Guide to the lists"));

    // A dialog that disables the main window leaves the manual usable.
    pressShortcut(app.mainWindow(), app.mainWindow().menuItem(MenuItem::options).shortcut());
    auto* options = shownWindow<OptionsDialog>();
    ASSERT_NE(options, nullptr);
    // Confirms that the dialog did disable the main window; otherwise the next check would prove
    // nothing.
    EXPECT_FALSE(app.mainWindow().isEnabled());
    EXPECT_TRUE(help->isEnabled());
    options->close();
}

// Both tools exist, but kv_thumb lies in the folder of the program's own files. Its hidden item
// shows that only the tool folder counts.
TEST(CompanionTools, ItemsShowOnlyForToolsBesideTheProgram) {
    // The program's own files in one folder, the program and its tools in another.
    ProgramFolder own;
    QTemporaryDir tools;
    for (const auto& file :
         {tools.filePath(QStringLiteral("kv_html")), own.file(QStringLiteral("kv_thumb"))}) {
        QFile tool(file);
        // Opening for writing creates an empty file. That is enough, as the item depends on the
        // file being there and not on its contents.
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    }
    auto doubles = makeTestPlatform();
    Application app(own.path(), std::move(doubles.platform));
    // Set before the start, so that the menu is judged by this folder.
    app.state().setToolFolder(tools.path());
    ASSERT_TRUE(app.start(QString()));
    EXPECT_TRUE(app.mainWindow().menuItem(MenuItem::html).isVisible());
    EXPECT_FALSE(app.mainWindow().menuItem(MenuItem::thumbnails).isVisible());
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesGoToTheBrowser) {
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/photos/a.jpg?x=1#top", true},
        {"  HTTP://EXAMPLE.COM  ", true},
        {"http://", false},
        {"http:/example.com", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--new-window http://example.com/", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Names the address in a failure, which would otherwise show only two truth values.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isWebAddress(QString::fromLatin1(c.address)), c.web);
    }
}

} // namespace
} // namespace kelvaro::testing
