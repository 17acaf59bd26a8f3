#include "packageviewingfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "storage/failures.h"
#include "storage/settings.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// How the user confirms what was typed: a click on the button, or Enter in the last box.
enum class Confirm { click, enter };

class PackageGates : public PackageViewing {
protected:
    // Types into the visible dialog's boxes and confirms.
    static void answer(const char* window,
                       std::initializer_list<std::pair<const char*, QString>> boxes,
                       const char* button, Confirm confirm) {
        auto* dialog = shownWindow(window);
        ASSERT_NE(dialog, nullptr) << window;
        QLineEdit* last = nullptr;
        for (const auto& [name, text] : boxes) {
            last = dialog->findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_NE(last, nullptr) << name;
            typeInto(*last, text);
        }
        auto* press = dialog->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(press, nullptr) << button;
        if (confirm == Confirm::enter)
            pressKey(*last, Qt::Key_Return);
        else
            clickOn(*press);
        // The fetch the answer started, if any, ends.
        ASSERT_TRUE(waitWhileBusy());
    }
    static void login(const QString& user, const QString& password,
                      Confirm confirm = Confirm::click) {
        answer("frmLogin", {{"txtUserName", user}, {"txtPassword", password}}, "cmdOK", confirm);
    }
};

TEST_F(PackageGates, MatureGateAsksForASetPasswordOncePerOpening) {
    const auto a = served("/a.png", 10, 10);
    const auto b = served("/b.png", 20, 20);
    const auto plain = served("/plain.png", 30, 30);
    const struct {
        QString password;
        bool asks;
        Confirm confirm;
    } cases[] = {{"", false, Confirm::click},
                 {"   ", false, Confirm::click},
                 {"secret", true, Confirm::click},
                 {"secret", true, Confirm::enter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        setOption(state(), &ProgramOptions::password, c.password);
        open({record("a", a, {.mature = true}), record("b", b, {.mature = true}),
              record("plain", plain)});
        web.requests.clear();

        pick(2);
        EXPECT_EQ(web.requests.size(), 1u);
        EXPECT_EQ(shownWindow("frmpassword"), nullptr);

        pick(0);
        if (c.asks) {
            EXPECT_EQ(web.requests.size(), 1u);
            // Letter case counts; a wrong password leaves the prompt as it was.
            answer("frmpassword", {{"txtpassword", "Secret"}}, "Command1", c.confirm);
            EXPECT_EQ(app.doubles.messages->texts,
                      QStringList{"The password is incorrect. Please try again."});
            app.doubles.messages->texts.clear();
            EXPECT_EQ(web.requests.size(), 1u);
            answer("frmpassword", {{"txtpassword", " secret "}}, "Command1", c.confirm);
        }
        EXPECT_EQ(shownWindow("frmpassword"), nullptr);
        EXPECT_EQ(web.requests.size(), 2u);
        EXPECT_EQ(caption(), QStringLiteral("a described"));

        // Given once, it holds for the other pictures of this opening.
        pick(1);
        EXPECT_EQ(shownWindow("frmpassword"), nullptr);
        EXPECT_EQ(web.requests.size(), 3u);
        EXPECT_EQ(caption(), QStringLiteral("b described"));
    }

    // Opening the package again asks again.
    open({record("a", a, {.mature = true})});
    pick(0);
    EXPECT_NE(shownWindow("frmpassword"), nullptr);
    EXPECT_EQ(web.requests.size(), 3u);
}

TEST_F(PackageGates, APasswordSetByAnotherCopyOfTheProgramGuardsMaturePictures) {
    open({record("a", served("/a.png", 10, 10), {.mature = true})});
    auto settings = state().options().toSettings();
    settings.password = "secret";
    ASSERT_TRUE(saveSettings(toFsPath(state().programFile(QString::fromLatin1(kSettingsFileName))),
                             settings));
    pick(0);
    EXPECT_NE(shownWindow("frmpassword"), nullptr);
    EXPECT_TRUE(web.requests.empty());
    answer("frmpassword", {{"txtpassword", "secret"}}, "Command1", Confirm::click);
    EXPECT_EQ(caption(), QStringLiteral("a described"));
}

TEST_F(PackageGates, AFetchTheAnswerStartedReportsItsFailure) {
    setOption(state(), &ProgramOptions::password, QStringLiteral("secret"));
    const auto refused = QStringLiteral("http://127.0.0.1:%1/a.png").arg(closedPort());
    open({record("a", refused, {.mature = true})});
    pick(0);
    answer("frmpassword", {{"txtpassword", "secret"}}, "Command1", Confirm::click);
    EXPECT_EQ(shownWindow("frmpassword"), nullptr);
    EXPECT_EQ(caption(), QStringLiteral("Could not connect to 127.0.0.1."));
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageGates, LoginIsAskedOnceAndCarriedToLaterPictures) {
    web.serve("/secret.png", CannedResponse::content(png(16, 16)).needingLogin("ann", "s3cr3t!"));
    web.serve("/open.png", CannedResponse::content(png(8, 8)).needingLogin("ann", "s3cr3t!"));
    const auto elsewhere = served("/free.png", 4, 4);
    open({record("secret", web.url("/secret.png"), {.login = true}),
          record("open", web.url("/open.png"))});

    pick(0);
    EXPECT_TRUE(web.requests.empty());
    login(QStringLiteral(" ann "), QStringLiteral(" s3cr3t! "));
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(caption(), QStringLiteral("secret described"));
    EXPECT_EQ(shownSize(), QSize(18, 18));
    EXPECT_EQ(web.requests.back().authorization,
              LocalWebServer::basicAuthorization("ann", "s3cr3t!"));

    // A picture whose flag is false carries the login given.
    pick(1);
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(caption(), QStringLiteral("open described"));
    pick(0);
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(caption(), QStringLiteral("secret described"));

    // The login is never shown.
    const QString everything = captions.join('|') + mainWindow().infoLabel().toolTip() +
                               app.doubles.messages->texts.join('|');
    EXPECT_FALSE(everything.contains(QStringLiteral("s3cr3t")));

    // A new opening forgets it.
    open({record("secret", web.url("/secret.png"), {.login = true}), record("free", elsewhere)});
    EXPECT_FALSE(state().package().login.has_value());
    const auto before = web.requests.size();
    pick(1);
    EXPECT_EQ(web.requests.size(), before + 1);
    EXPECT_TRUE(web.requests.back().authorization.isEmpty());
    pick(0);
    EXPECT_NE(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(web.requests.size(), before + 1);
}

TEST_F(PackageGates, ARefusedLoginIsAskedForAgainAtTheNextPick) {
    web.serve("/secret.png", CannedResponse::content(png(6, 6)).needingLogin("ann", "pw"));
    open({record("secret", web.url("/secret.png"), {.login = true})});
    pick(0);
    login(QStringLiteral("ann"), QStringLiteral("wrong"));
    EXPECT_EQ(caption(), QStringLiteral("this image could not be retrieved. Possibly login "
                                        "failure.  Click another image and click back on the "
                                        ".KVF to try again."));
    const auto sent = web.requests.size();

    // The refused login is not sent again: the dialog asks for a new one.
    pick(0);
    EXPECT_NE(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(web.requests.size(), sent);
    login(QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_EQ(caption(), QStringLiteral("secret described"));
    EXPECT_EQ(web.requests.back().authorization, LocalWebServer::basicAuthorization("ann", "pw"));
}

TEST_F(PackageGates, LoginDialogChecksItsBoxes) {
    const struct {
        QString user;
        QString password;
        bool accepted;
        QString sentUser; // as the site receives it
        Confirm confirm;
    } cases[] = {
        {"", "pw", false, {}, Confirm::click},          {"ann", "   ", false, {}, Confirm::enter},
        {"ann", "", false, {}, Confirm::click},         {"   ", "pw", true, "", Confirm::click},
        {" ann ", " pw ", true, "ann", Confirm::enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.user + "/" + c.password).toStdString());
        web.serve("/secret.png", CannedResponse::content(png(6, 6)).needingLogin(c.sentUser, "pw"));
        open({record("secret", web.url("/secret.png"), {.login = true})});
        web.requests.clear();
        app.doubles.messages->texts.clear();
        pick(0);
        login(c.user, c.password, c.confirm);
        if (c.accepted) {
            EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
            EXPECT_EQ(shownWindow("frmLogin"), nullptr);
            EXPECT_EQ(caption(), QStringLiteral("secret described"));
            EXPECT_EQ(web.requests.back().authorization,
                      LocalWebServer::basicAuthorization(c.sentUser, "pw"));
        } else {
            EXPECT_EQ(app.doubles.messages->texts,
                      QStringList{"User name and password are required."});
            auto* dialog = shownWindow("frmLogin");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->findChild<QLineEdit*>("txtUserName")->text(), c.user);
            EXPECT_TRUE(web.requests.empty());
            clickOn(*dialog->findChild<QPushButton*>("cmdCancel"));
            EXPECT_EQ(shownWindow("frmLogin"), nullptr);
            EXPECT_TRUE(!state().package().login.has_value());
        }
    }
}

TEST_F(PackageGates, LoginDialogKeys) {
    web.serve("/secret.png", CannedResponse::content(png(6, 6)).needingLogin("ann", "pw"));
    open({record("secret", web.url("/secret.png"), {.login = true})});
    pick(0);
    auto* dialog = shownWindow("frmLogin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZE4: Login"));
    auto* password = dialog->findChild<QLineEdit*>("txtPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Esc is the Cancel button's; what was typed is forgotten.
    typeInto(*dialog->findChild<QLineEdit*>("txtUserName"), QStringLiteral("someone"));
    pressKey(*dialog->findChild<QLineEdit*>("txtUserName"), Qt::Key_Escape);
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_TRUE(web.requests.empty());

    // Cancel clicked: what was typed is forgotten as well.
    pick(0);
    dialog = shownWindow("frmLogin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("txtUserName")->text().isEmpty());
    typeInto(*dialog->findChild<QLineEdit*>("txtUserName"), QStringLiteral("someone"));
    clickOn(*dialog->findChild<QPushButton*>("cmdCancel"));
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_TRUE(web.requests.empty());

    // Enter in the user-name box presses OK, also after Cancel was clicked last time.
    pick(0);
    dialog = shownWindow("frmLogin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("txtUserName")->text().isEmpty());
    typeInto(*dialog->findChild<QLineEdit*>("txtPassword"), QStringLiteral("pw"));
    auto& user = *dialog->findChild<QLineEdit*>("txtUserName");
    typeInto(user, QStringLiteral("ann"));
    pressKey(user, Qt::Key_Return);
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);
    EXPECT_EQ(caption(), QStringLiteral("secret described"));
}

TEST_F(PackageGates, APickInTheFileListEndsWhatTheGatesAsked) {
    pics.picture(QStringLiteral("a.jpg"), 10, 10);
    web.serve("/secret.png", CannedResponse::content(png(6, 6)).needingLogin("ann", "pw"));
    const auto mature = served("/mature.png", 8, 8);
    setOption(state(), &ProgramOptions::password, QStringLiteral("secret"));
    open({record("secret", web.url("/secret.png"), {.login = true}),
          record("mature", mature, {.mature = true})});

    pick(0);
    ASSERT_NE(shownWindow("frmLogin"), nullptr);
    clickRow(mainWindow().fileList(), QStringLiteral("a.jpg"));
    EXPECT_EQ(shownWindow("frmLogin"), nullptr);

    clickRow(mainWindow().fileList(), QStringLiteral("p.kvf"));
    pick(1);
    ASSERT_NE(shownWindow("frmpassword"), nullptr);
    clickRow(mainWindow().fileList(), QStringLiteral("a.jpg"));
    settle();
    EXPECT_EQ(shownWindow("frmpassword"), nullptr);
    EXPECT_FALSE(state().matureAllowed());
    EXPECT_FALSE(mainWindow().packageList().isVisible());
    EXPECT_FALSE(state().packageOpen());
    EXPECT_TRUE(web.requests.empty());
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageGates, RefusedLoginAndRedirectsAwayGiveTheLongCaption) {
    LocalWebServer other;
    other.serve("/b.png", CannedResponse::content(png(4, 4)));
    web.serve("/secret.png", CannedResponse::content(png(6, 6)).needingLogin("ann", "pw"));
    web.serve("/away.png", CannedResponse::redirect(other.url("/b.png").toUtf8()));
    const struct {
        QString path;
        QString password;
        QString caption;
    } cases[] = {
        {"/secret.png", "wrong",
         "this image could not be retrieved. Possibly login failure.  Click another image and "
         "click back on the .KVF to try again."},
        {"/away.png", "pw", "this image could not be retrieved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        open({record("x", web.url(c.path), {.login = true})});
        pick(0);
        login(QStringLiteral("ann"), c.password);
        EXPECT_EQ(caption(), c.caption);
        EXPECT_EQ(mainWindow().infoLabel().toolTip(), web.url(c.path));
    }
    EXPECT_TRUE(other.requests.empty());
}

} // namespace
} // namespace kelvaro::testing
