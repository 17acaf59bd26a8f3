#include "app/externalprograms.h"
#include "app/frmcontrols.h"
#include "app/helpwindow.h"
#include "fixtures.h"
#include "platform/listbox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A folder with a picture, and a subfolder whose name and picture hold blanks.
class OutsidePrograms : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.picture(QStringLiteral("a.jpg"));
        trip = pictures.folder(QStringLiteral("my trip; $(x)"));
        pictures.picture(QStringLiteral("my trip; $(x)/b b.jpg"));
        app.finishStartup();
        app.walkTo(pictures.path());
    }

    void select(const QString& folderEntry, const QString& file) {
        app.main().dirlist->setText(folderEntry);
        ASSERT_EQ(app.main().dirlist->text(), folderEntry);
        app.main().filelist->setText(file);
        ASSERT_EQ(app.main().filelist->text(), file);
    }

    RecordingProgramStarter::Start lastStart() const {
        return app.doubles.programs->started.back();
    }

    PictureFolder pictures;
    QString trip;
    RunningApp app;
};

TEST_F(OutsidePrograms, EditStartsTheEditorWithThePicturePathAsOneArgument) {
    app.m().opt_editor = QStringLiteral("/opt/paint it/editor");
    const struct {
        QString folderEntry, file, argument;
    } cases[] = {
        {QStringLiteral("my trip; $(x)"), QStringLiteral("b b.jpg"),
         pictures.path() + QStringLiteral("my trip; $(x)/b b.jpg")},
        {QStringLiteral("."), QStringLiteral("a.jpg"), pictures.path() + QStringLiteral("./a.jpg")},
        {QStringLiteral("my trip; $(x)"), QString(), trip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        app.main().dirlist->setText(c.folderEntry);
        if (c.file.isEmpty())
            app.main().filelist->clearSelection();
        else
            select(c.folderEntry, c.file);
        const auto before = app.doubles.programs->started.size();
        app.main().image_edit->trigger();
        ASSERT_EQ(app.doubles.programs->started.size(), before + 1);
        EXPECT_EQ(lastStart().program, app.m().opt_editor);
        EXPECT_EQ(lastStart().arguments, QStringList{c.argument});
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(OutsidePrograms, EditWithoutAnEditorAsksForOne) {
    app.m().opt_editor.clear();
    select(QStringLiteral("."), QStringLiteral("a.jpg"));
    app.main().image_edit->trigger();
    EXPECT_TRUE(app.doubles.programs->started.empty());
    EXPECT_EQ(app.doubles.messages->texts,
              QStringList{"No Default Editor found. Please go into Options and set one."});
}

TEST_F(OutsidePrograms, CompanionToolsGetTheCurrentFolder) {
    const struct {
        QAction* item;
        const char* tool;
        QString folderEntry, argument;
    } cases[] = {
        {app.main().file_html, "kv_html", QStringLiteral("my trip; $(x)"), trip},
        {app.main().file_thumbnails, "kv_thumb", QStringLiteral("my trip; $(x)"), trip},
        {app.main().file_html, "kv_html", QStringLiteral("."), pictures.path()},
        {app.main().file_thumbnails, "kv_thumb", QStringLiteral(".."), pictures.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool + (" " + c.folderEntry.toStdString()));
        app.main().dirlist->setText(c.folderEntry);
        c.item->trigger();
        EXPECT_EQ(lastStart().program, app.m().toolFolder + QLatin1Char('/') + c.tool);
        EXPECT_EQ(lastStart().arguments, QStringList{c.argument});
    }
}

TEST_F(OutsidePrograms, CompanionToolSelectsTheFirstFolderEntryWhenNoneIs) {
    // ".." empties the file list; then no folder entry is selected.
    app.main().dirlist->setText(QStringLiteral(".."));
    ASSERT_EQ(app.main().filelist->items(), QStringList{"[none]"});
    app.main().dirlist->clearSelection();
    ASSERT_TRUE(app.main().dirlist->text().isEmpty());
    app.main().file_thumbnails->trigger();
    EXPECT_EQ(app.main().dirlist->text(), app.main().dirlist->list(0));
    EXPECT_TRUE(app.main().filelist->items().contains(QStringLiteral("a.jpg")));
    EXPECT_EQ(lastStart().arguments, QStringList{app.main().currentFolder()});
}

TEST_F(OutsidePrograms, AProgramThatCannotStartIsNamed) {
    app.doubles.programs->fail = true;
    app.m().opt_editor = QStringLiteral("/nowhere/editor");
    select(QStringLiteral("."), QStringLiteral("a.jpg"));
    app.main().image_edit->trigger();
    app.main().file_html->trigger();
    ASSERT_EQ(app.doubles.messages->texts.size(), 2);
    EXPECT_TRUE(app.doubles.messages->texts[0].contains(QStringLiteral("/nowhere/editor")));
    EXPECT_TRUE(
        app.doubles.messages->texts[1].contains(app.m().toolFile(QStringLiteral("kv_html"))));
}

TEST_F(OutsidePrograms, ManualOpensInTheHelpWindowOrSaysItIsMissing) {
    const auto helpWindows = [] {
        QList<HelpWindow*> found;
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* help = qobject_cast<HelpWindow*>(widget))
                found.append(help);
        }
        return found;
    };
    app.main().help_manual->trigger();
    ASSERT_EQ(helpWindows().size(), 1);
    auto* help = helpWindows().front();
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(
        help->manual->toPlainText().contains(app.m().toolFile(QStringLiteral("kelvaro.html"))));

    QFile manual(app.m().toolFile(QStringLiteral("kelvaro.html")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("<html><body><h1>Guide to the lists</h1></body></html>");
    manual.close();
    help->close();
    app.main().help_manual->trigger();
    EXPECT_EQ(helpWindows().size(), 1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->manual->toPlainText().trimmed(), QStringLiteral("Guide to the lists"));

    // A dialog that disables the main window leaves the manual usable.
    app.main().setEnabled(false);
    EXPECT_TRUE(help->isEnabled());
}

TEST(CompanionTools, ItemsShowOnlyForToolsBesideTheProgram) {
    // The program's own files in one folder, the program and its tools in another.
    ProgramFolder own;
    QTemporaryDir tools;
    for (const auto& file :
         {tools.filePath(QStringLiteral("kv_html")), own.file(QStringLiteral("kv_thumb"))}) {
        QFile tool(file);
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    }
    auto doubles = makeTestPlatform();
    Application app(own.path(), std::move(doubles.platform));
    app.module().toolFolder = tools.path();
    ASSERT_TRUE(app.Main(QString()));
    EXPECT_TRUE(app.mainWindow().file_html->isVisible());
    EXPECT_FALSE(app.mainWindow().file_thumbnails->isVisible());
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
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isWebAddress(QString::fromLatin1(c.address)), c.web);
    }
}

} // namespace
} // namespace kelvaro::testing
