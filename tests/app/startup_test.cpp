#include "app/frmcontrols.h"
#include "app/frmsplash.h"
#include "browse/imageform.h"
#include "fixtures.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

TEST(Startup, SplashWaitsForItsThirdTickWithTheWindowsDisabled) {
    RunningApp app;
    ASSERT_TRUE(app.started);
    auto& splash = app.app->splash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.lblstatus->caption(), QStringLiteral("waiting for timer..."));
    EXPECT_EQ(splash.lblversion->caption(), QStringLiteral("Version 4.0.4"));
    EXPECT_TRUE(splash.Label2->isHidden());
    EXPECT_FALSE(app.main().isEnabled());
    EXPECT_FALSE(app.m().image->isEnabled());

    // Clicking the picture during start-up does not close the window early.
    emit splash.Image1->click();
    EXPECT_TRUE(splash.isVisible());

    app.finishStartup();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(app.m().splash_ticks, 3);
    EXPECT_TRUE(app.main().isEnabled());
    EXPECT_TRUE(app.m().image->isEnabled());
}

TEST(Startup, SplashClosesAsSoonAsAHeldUpStartFinishes) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("broken.jpg"));
    ProgramFolder folder;
    auto doubles = makeTestPlatform();
    // The failure message of the command-line picture waits while the splash timer ticks.
    doubles.messages->whileWaiting = [] { QTest::qWait(200); };
    auto* messages = doubles.messages;
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.Main(pictures.file(QStringLiteral("broken.jpg"))));
    // The folder's preview selects the picture, then the command line selects it again.
    EXPECT_EQ(messages->texts.size(), 2);
    EXPECT_TRUE(app.module().splash_timer_done);
    EXPECT_FALSE(app.splash().isVisible());
    EXPECT_TRUE(app.module().splash_done);
    EXPECT_TRUE(app.mainWindow().isEnabled());
}

TEST(Startup, MissingSettingsFileEndsTheProgram) {
    ProgramFolder folder;
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("10000000.dat"))));
    auto doubles = makeTestPlatform();
    auto* messages = doubles.messages;
    Application app(folder.path(), std::move(doubles.platform));
    EXPECT_FALSE(app.Main(QString()));
    EXPECT_EQ(messages->texts,
              QStringList{"Important files are missing from Kelvaro.  Please reinstall."});
}

TEST(Startup, SettingsAreReadIntoTheSharedState) {
    RunningApp app(QString(), Settings{".5", "0", "1", "", "/usr/bin/firefox", "/usr/bin/gimp"});
    EXPECT_EQ(app.m().opt_seconds, QStringLiteral(".5"));
    EXPECT_EQ(app.m().opt_firstimage, QStringLiteral("0"));
    EXPECT_EQ(app.m().opt_loop, QStringLiteral("1"));
    EXPECT_EQ(app.m().opt_browser, QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(app.m().opt_editor, QStringLiteral("/usr/bin/gimp"));
}

TEST(Startup, MainWindowLayoutAndMenus) {
    RunningApp app;
    auto& main = app.main();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Kelvaro 4"));
    EXPECT_EQ(main.centralWidget()->size(), QSize(209, 373));
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_TRUE(main.kvflist->isHidden());
    EXPECT_FALSE(main.file_html->isVisible());
    EXPECT_FALSE(main.file_thumbnails->isVisible());

    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {"file_createkvf", "&Create .KVF", "Ctrl+C"},
        {"file_savekvf", "&save image from .KVF", "Ctrl+S"},
        {"file_thumbnails", "view &Thumbnails", "Ctrl+T"},
        {"file_html", "Create &HTML", "Ctrl+H"},
        {"file_options", "&Options", "Ctrl+O"},
        {"file_print", "&Print", "Ctrl+P"},
        {"exit_menu", "e&Xit", "Ctrl+X"},
        {"image_rename", "&Rename", "Ctrl+R"},
        {"image_delete", "&Delete", "Ctrl+D"},
        {"image_edit", "&Edit", ""},
        {"image_search", "&Search", "Ctrl+E"},
        {"image_slideshow", "S&lide Show", "Ctrl+L"},
        {"help_manual", "&Manual", "F1"},
        {"help_about", "&About", "Ctrl+F1"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const auto* action = main.findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(item.shortcut));
    }
}

TEST(Startup, ImageWindowStandsBesideTheMainWindow) {
    RunningApp app;
    const auto& image = *app.m().image;
    EXPECT_TRUE(image.isVisible());
    EXPECT_EQ(image.imgwindow->size(), QSize(202, 102));
    EXPECT_EQ(image.geometry().top(), app.main().geometry().top());
    EXPECT_GT(image.geometry().left(), app.main().geometry().right());
    // The user cannot close it.
    EXPECT_FALSE(const_cast<imageform&>(image).close());
    EXPECT_TRUE(image.isVisible());
}

TEST(Startup, SkinPictureIsTheImageWindowsFirstPicture) {
    ProgramFolder folder;
    QImage first(60, 30, QImage::Format_RGB32);
    first.fill(Qt::magenta);
    ASSERT_TRUE(first.save(folder.file(QStringLiteral("custom/firstimage.bmp")), "BMP"));
    auto doubles = makeTestPlatform();
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.Main(QString()));
    const auto& image = app.imageWindow();
    EXPECT_EQ(image.picture().size(), QSize(60, 30));
    // The window keeps its design size until a picture is chosen.
    EXPECT_EQ(image.size(), QSize(202, 102));
}

TEST(Startup, AboutBoxShowsTheLinkAndClosesOnThePicture) {
    RunningApp app;
    app.finishStartup();
    app.main().help_about->trigger();
    auto& splash = app.app->splash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.Label2->isHidden());
    EXPECT_EQ(splash.lblstatus->caption(), QString());
    EXPECT_EQ(splash.lblversion->caption(), QStringLiteral("Version 4.0.4"));

    emit splash.Label2->click();
    EXPECT_TRUE(app.doubles.messages->texts.last().startsWith(
        QStringLiteral("You don't have your default Internet browser set.  Either set it under "
                       "options, or visit http")));
    emit splash.lblversion->click();
    EXPECT_TRUE(splash.isVisible());
    emit splash.Image1->click();
    EXPECT_FALSE(splash.isVisible());
}

TEST(Startup, HomePageLinkStartsTheBrowserWithTheAddressAsOneArgument) {
    RunningApp app(QString(), Settings{"5", "1", "0", "", "/opt/my browser/run", ""});
    app.finishStartup();
    app.main().help_about->trigger();
    emit app.app->splash().Label2->click();
    ASSERT_EQ(app.doubles.programs->started.size(), 1u);
    EXPECT_EQ(app.doubles.programs->started[0].program, QStringLiteral("/opt/my browser/run"));
    ASSERT_EQ(app.doubles.programs->started[0].arguments.size(), 1);
    EXPECT_TRUE(
        app.doubles.programs->started[0].arguments[0].startsWith(QStringLiteral("https://")));
}

TEST(Startup, ExitAndTheCloseBoxEndTheProgramAtOnce) {
    RunningApp app;
    app.main().exit_menu->trigger();
    EXPECT_EQ(app.doubles.endProgramCalls, 1);
    app.main().close();
    EXPECT_EQ(app.doubles.endProgramCalls, 2);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST(Startup, CompanionToolItemsFollowTheProgramFolder) {
    ProgramFolder folder;
    QFile tool(folder.file(QStringLiteral("kv_thumb")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    auto doubles = makeTestPlatform();
    Application app(folder.path(), std::move(doubles.platform));
    ASSERT_TRUE(app.Main(QString()));
    EXPECT_FALSE(app.mainWindow().file_html->isVisible());
    EXPECT_TRUE(app.mainWindow().file_thumbnails->isVisible());
}

} // namespace
} // namespace kelvaro::testing
