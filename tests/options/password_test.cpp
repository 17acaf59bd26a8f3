/*
 * Drives the password through the running program: set, kept, replaced or removed in the options
 * dialog, then asked for by the prompt. A test starts a RunningApp, often with a stored password,
 * acts through shortcuts, typing and clicks, and then compares the recorded messages, the windows
 * shown and the settings file on disk. The same prompt serves two purposes, opening the options
 * and allowing a mature package picture, and the later tests keep these apart. Windows are looked
 * up by type among those shown, so each test has to leave none behind for the next.
 */
#include "optionswindows.h"

#include "platform/listbox.h"
#include "storage/recordfile.h"
#include "ui/appstate.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

const QString kIncorrect = QStringLiteral("The password is incorrect. Please try again.");
// The prompt's description label carries one of these two texts, which tells what a right password
// will open.
const QString kForOptions = QStringLiteral("A password is required to view the options.");
const QString kForMature =
    QStringLiteral("This image has been marked for mature audiences. Please enter a password.");

// Tests mix the two ways of confirming so that the button and the Enter key are both held to the
// same check.
enum class Confirm { goButton, enter };

// Types into the prompt and confirms with "go" or with Enter.
void answer(PasswordPrompt& prompt, const QString& typed, Confirm confirm = Confirm::goButton) {
    auto& box = child<QLineEdit>(prompt, "txtpassword");
    typeInto(box, typed);
    if (confirm == Confirm::enter)
        pressKey(box, Qt::Key_Return);
    else
        clickOn(child<QPushButton>(prompt, "Command1"));
}

// typeInto replaces what a box held, placeholder included, so two empty strings blank both boxes.
void typeBoth(OptionsDialog& dialog, const QString& first, const QString& second) {
    typeInto(child<QLineEdit>(dialog, "txtpass1"), first);
    typeInto(child<QLineEdit>(dialog, "txtpass2"), second);
}

void save(OptionsDialog& dialog) {
    pressItem(dialog, "file_save");
}

// Closes through the menu item, as a person would, so unsaved changes would raise the question.
// Callers save first. The dialog should not be used after this call.
void closeOptions(OptionsDialog& dialog) {
    pressItem(dialog, "file_close");
    afterClosing();
}

// Clears away whatever options dialog or prompt is still shown, and does nothing harmful when
// there is none.
void closeAll() {
    if (auto* options = shownWindow<OptionsDialog>()) {
        // The changed caption marks unsaved changes, and closing with those asks whether to save.
        // Putting the plain caption back first lets the dialog close without that question.
        options->setWindowTitle(QString::fromLatin1(OptionsDialog::kCaption));
        options->close();
    }
    if (auto* prompt = shownWindow<PasswordPrompt>())
        prompt->close();
    afterClosing();
}

class Password : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT left the test early. By then the test's locals, RunningApp
    // among them, are already destroyed, so this catches windows that outlived them and would be
    // found by the next test's shownWindow.
    void TearDown() override { closeAll(); }
};

TEST_F(Password, EntryIsCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* first;
        const char* second;
        const char* message; // nothing when saved
    };
    const Case cases[] = {
        {"abc", "abc", "password must be more than 3 characters in length."},
        {" ab", " ab", "password must be more than 3 characters in length."},
        // Blanks count: four characters as typed are enough.
        {" abc", " abc", nullptr},
        {"abcd", "abce", "The passwords do not match.  Please retype them."},
        {"abcd", "ABCD", "The passwords do not match.  Please retype them."},
        {"abcd", "abcd", nullptr},
    };
    // Each case gets its own program with default settings, so no password is stored beforehand
    // and the message list starts empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        RunningApp app;
        app.finishStartup();
        QPointer<OptionsDialog> dialog = openOptions(app);
        ASSERT_NE(dialog, nullptr);
        typeBoth(*dialog, QString::fromLatin1(c.first), QString::fromLatin1(c.second));
        save(*dialog);

        const auto stored = QString::fromStdString(settingsOnDisk(app).password);
        if (c.message) {
            EXPECT_EQ(app.doubles.messages->texts, QStringList{QString::fromLatin1(c.message)});
            // A refused save leaves the dialog marked as changed and the password on disk still
            // empty.
            EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(OptionsDialog::kChangedCaption));
            EXPECT_EQ(stored, QString());
        } else {
            EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
            EXPECT_TRUE(isHashedPassword(stored)) << stored.toStdString();
            EXPECT_FALSE(stored.contains(QString::fromLatin1(c.first)));
            EXPECT_TRUE(verifyPassword(QString::fromLatin1(c.first), stored));
            // The running program must hold the very string that was written, not a second hash of
            // the same password.
            EXPECT_EQ(app.state().options().password, stored);
        }
        EXPECT_TRUE(dialog->isVisible());
        // The windows have to go while this round's app is still alive, since TearDown comes only
        // after the last case.
        closeAll();
    }
}

TEST_F(Password, RefusedEntryOnClosingKeepsTheDialogAndItsChanges) {
    RunningApp app;
    app.finishStartup();
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    typeBoth(*dialog, QStringLiteral("abc"), QStringLiteral("abc"));
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("9"));
    // This answers the question about unsaved changes with Yes. Closing then tries to save, the
    // save is refused for the three-character password, and the refusal calls off the closing.
    app.doubles.messages->answers = {Answer::yes};
    pressItem(*dialog, "file_close");
    afterClosing();
    EXPECT_EQ(
        app.doubles.messages->texts,
        (QStringList{QStringLiteral("Changes have not been saved, do you want to save them now?"),
                     QStringLiteral("password must be more than 3 characters in length.")}));
    // An ASSERT, because the checks below go through the pointer and a closed dialog would make it
    // unusable.
    ASSERT_FALSE(isClosed(dialog));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(app.mainWindow().isEnabled());
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(OptionsDialog::kChangedCaption));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(), QStringLiteral("abc"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass2").text(), QStringLiteral("abc"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(), QStringLiteral("9"));
    // A refused password holds back the whole save: the valid seconds entry "9" stays in its box
    // while the file keeps the default "5".
    EXPECT_EQ(settingsOnDisk(app).seconds, "5");

    // Mended, the changes are saved on the way out.
    typeBoth(*dialog, QStringLiteral("abcd"), QStringLiteral("abcd"));
    // The changes are still unsaved, so closing asks again and needs a fresh answer.
    app.doubles.messages->answers = {Answer::yes};
    pressItem(*dialog, "file_close");
    EXPECT_TRUE(isClosed(dialog));
    EXPECT_TRUE(app.mainWindow().isEnabled());
    EXPECT_EQ(settingsOnDisk(app).seconds, "9");
    EXPECT_TRUE(verifyPassword(QStringLiteral("abcd"),
                               QString::fromStdString(settingsOnDisk(app).password)));
}

TEST_F(Password, BothBoxesTakeAPasswordOfTheSameLengthAndThePromptAcceptsIt) {
    RunningApp app;
    app.finishStartup();
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    // Twelve characters, read back from both boxes below. A box that cut its text short would
    // store a password the person did not type, and the full text would then fail at the prompt.
    const auto twelve = QStringLiteral("Open Sesame!");
    typeBoth(*dialog, twelve, twelve);
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(), twelve);
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass2").text(), twelve);
    save(*dialog);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    closeOptions(*dialog);

    // With a password stored, the shortcut brings the prompt instead, so openOptions finds no
    // dialog.
    EXPECT_EQ(openOptions(app), nullptr);
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    answer(*prompt, twelve, Confirm::enter);
    EXPECT_TRUE(isClosed(prompt));
    EXPECT_NE(shownWindow<OptionsDialog>(), nullptr);
}

TEST_F(Password, OptionsAreGuardedOnceSetAndFreeAgainOnceRemoved) {
    RunningApp app;
    app.finishStartup();
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    typeBoth(*dialog, QStringLiteral("Sesame 1"), QStringLiteral("Sesame 1"));
    save(*dialog);
    closeOptions(*dialog);

    EXPECT_EQ(openOptions(app), nullptr);
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(app.mainWindow().isEnabled()) << "the prompt blocks nothing";
    answer(*prompt, QStringLiteral("Sesame 1"), Confirm::enter);
    settle();
    dialog = shownWindow<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownWindow<PasswordPrompt>(), nullptr);

    // The boxes stand for the stored password; blanking both removes it.
    EXPECT_FALSE(child<QLineEdit>(*dialog, "txtpass1").text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(),
              child<QLineEdit>(*dialog, "txtpass2").text());
    // What the boxes show must give nothing of the password away.
    EXPECT_FALSE(child<QLineEdit>(*dialog, "txtpass1").text().contains(QLatin1String("Sesame")));
    typeBoth(*dialog, QString(), QString());
    save(*dialog);
    // Removal stores an empty string, not a hash of empty text, and so the next opening below
    // meets no prompt.
    EXPECT_EQ(settingsOnDisk(app).password, "");
    closeOptions(*dialog);

    dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownWindow<PasswordPrompt>(), nullptr);
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(), QString());
}

TEST_F(Password, UntouchedBoxesKeepTheStoredHash) {
    const auto stored = hashPassword(QStringLiteral("kept pass"));
    // The program starts from a settings file that already holds this hash, so the test can
    // compare the exact string later.
    RunningApp app(QString(), withPassword(stored));
    app.finishStartup();
    ASSERT_EQ(openOptions(app), nullptr);
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    answer(*prompt, QStringLiteral("kept pass"));
    QPointer<OptionsDialog> dialog = shownWindow<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    // Changing an unrelated field gives the save something to write while both password boxes
    // still hold the placeholder.
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("9"));
    save(*dialog);
    const auto disk = settingsOnDisk(app);
    EXPECT_EQ(disk.seconds, "9");
    // Compared as a string rather than with verifyPassword, so that even a new hash of the same
    // password would fail.
    EXPECT_EQ(QString::fromStdString(disk.password), stored);

    // One box changed alone is a mismatch, never a new password.
    pressKey(child<QLineEdit>(*dialog, "txtpass2"), Qt::Key_End);
    // Keys are sent straight to the box because typeInto would replace its text. The second box
    // now holds the placeholder plus "x" and the first the bare placeholder, so the two differ.
    QTest::keyClicks(&child<QLineEdit>(*dialog, "txtpass2"), QStringLiteral("x"));
    save(*dialog);
    EXPECT_EQ(app.doubles.messages->texts.back(),
              QStringLiteral("The passwords do not match.  Please retype them."));
    EXPECT_EQ(QString::fromStdString(settingsOnDisk(app).password), stored);
}

TEST_F(Password, OldClearTextFileStillOpensAndIsRewrittenHashed) {
    // The blanks around the stored clear text do not count: "secret" opens the options below, and
    // it is also what the new hash verifies against.
    RunningApp app(QString(), withPassword(QStringLiteral(" secret ")));
    app.finishStartup();
    ASSERT_EQ(openOptions(app), nullptr);
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    answer(*prompt, QStringLiteral("secret"), Confirm::enter);
    QPointer<OptionsDialog> dialog = shownWindow<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(child<QLineEdit>(*dialog, "txtpass1").text().contains(QLatin1String("secret")));
    // Nothing was edited. Saving with the placeholder in both boxes is enough to turn the clear
    // text into a hash.
    save(*dialog);

    const auto stored = QString::fromStdString(settingsOnDisk(app).password);
    EXPECT_TRUE(isHashedPassword(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("secret")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), stored));
    EXPECT_EQ(app.state().options().password, stored);
}

TEST_F(Password, BlankOnlyPasswordCountsAsNone) {
    // Four blanks would satisfy the length rule, so this shows that a blank password is treated as
    // no password before length matters: the options open with no prompt.
    RunningApp app(QString(), withPassword(QStringLiteral("    ")));
    app.finishStartup();
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(), QString());
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("4"));
    save(*dialog);
    // The boxes were shown empty, so saving another field also clears the stored blanks.
    EXPECT_EQ(settingsOnDisk(app).password, "");
}

TEST_F(Password, PromptComparesTrimmedTextWithLetterCase) {
    // The hash is made from text with blanks at both ends, and the accepted entry further down has
    // a different number of them. Blanks at the ends are ignored on both sides, while the one
    // between the words counts, as the refused "OpenSesame" shows.
    RunningApp app(QString(), withPassword(hashPassword(QStringLiteral(" Open Sesame "))));
    app.finishStartup();
    ASSERT_EQ(openOptions(app), nullptr);
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("ZE4: Enter Password"));
    EXPECT_EQ(child<QLabel>(*prompt, "passdescription").text(), kForOptions);
    EXPECT_EQ(child<QLabel>(*prompt, "Label1").text(), QStringLiteral("Password:"));
    EXPECT_EQ(child<QLineEdit>(*prompt, "txtpassword").echoMode(), QLineEdit::Password);
    EXPECT_TRUE(child<QPushButton>(*prompt, "Command1").isDefault());

    const struct {
        const char* typed;
        Confirm confirm;
    } wrong[] = {
        {"open sesame", Confirm::goButton},
        {"OpenSesame", Confirm::enter},
        {"Open Sesame!", Confirm::goButton},
        {"", Confirm::enter},
    };
    // All the wrong entries go to one and the same prompt, which has to stay open and keep the
    // typed text after each refusal.
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.typed);
        // Cleared each round, so the comparison below sees the messages of this entry alone.
        app.doubles.messages->texts.clear();
        answer(*prompt, QString::fromLatin1(w.typed), w.confirm);
        EXPECT_EQ(app.doubles.messages->texts, QStringList{kIncorrect});
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_EQ(child<QLineEdit>(*prompt, "txtpassword").text(), QString::fromLatin1(w.typed));
        EXPECT_EQ(shownWindow<OptionsDialog>(), nullptr);
    }
    answer(*prompt, QStringLiteral("   Open Sesame  "), Confirm::enter);
    EXPECT_TRUE(isClosed(prompt));
    EXPECT_NE(shownWindow<OptionsDialog>(), nullptr);
}

TEST_F(Password, MaturePromptAsksForTheOpenPackagesPicture) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("pack.kvf"));
    RunningApp app(QString(), withPassword(hashPassword(QStringLiteral("grown up"))));
    app.finishStartup();
    int fetches = 0;
    // Counts the requests for the package's picture: a wrong password must cause none, the right
    // one exactly one.
    QObject::connect(&app.state(), &AppState::packagePictureRequested, [&] { ++fetches; });
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("pack.kvf"));
    ASSERT_EQ(app.mainWindow().fileList().text(), QStringLiteral("pack.kvf"));

    // An options prompt given up (by its close box) leaves the flag set; the
    // package's prompt still guards the package.
    ASSERT_EQ(openOptions(app), nullptr);
    shownWindow<PasswordPrompt>()->close();
    afterClosing();

    // The package's mature gate asks, as its fetch of a mature entry does.
    emit app.state().passwordPromptRequested();
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(child<QLabel>(*prompt, "passdescription").text(), kForMature);
    EXPECT_EQ(child<QLineEdit>(*prompt, "txtpassword").text(), QString())
        << "each showing starts empty";
    // The beginning of the right password is not enough. "grown" is refused and neither allows
    // mature pictures nor asks for the picture.
    answer(*prompt, QStringLiteral("grown"));
    EXPECT_EQ(app.doubles.messages->texts, QStringList{kIncorrect});
    EXPECT_FALSE(app.state().matureAllowed());
    EXPECT_EQ(fetches, 0);

    answer(*prompt, QStringLiteral("grown up "), Confirm::enter);
    EXPECT_TRUE(app.state().matureAllowed());
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(isClosed(prompt));
    // The options prompt given up earlier must not turn this answer into one that opens the
    // options.
    EXPECT_EQ(shownWindow<OptionsDialog>(), nullptr);
}

TEST_F(Password, AnotherFileListPickClosesTheMaturePromptOnly) {
    PictureFolder pictures;
    pictures.text(QStringLiteral("first.kvf"));
    pictures.text(QStringLiteral("second.kvf"));
    RunningApp app(QString(), withPassword(hashPassword(QStringLiteral("grown up"))));
    app.finishStartup();
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("first.kvf"));

    emit app.state().passwordPromptRequested();
    ASSERT_NE(shownWindow<PasswordPrompt>(), nullptr);
    // The prompt was raised for first.kvf, so picking another file makes it pointless and it has
    // to close without allowing anything.
    clickRow(app.mainWindow().fileList(), QStringLiteral("second.kvf"));
    ASSERT_EQ(app.mainWindow().fileList().text(), QStringLiteral("second.kvf"));
    afterClosing();
    EXPECT_EQ(shownWindow<PasswordPrompt>(), nullptr);
    EXPECT_FALSE(app.state().matureAllowed());

    // The options prompt does not belong to a package and stays.
    ASSERT_EQ(openOptions(app), nullptr);
    clickRow(app.mainWindow().fileList(), QStringLiteral("first.kvf"));
    ASSERT_EQ(app.mainWindow().fileList().text(), QStringLiteral("first.kvf"));
    afterClosing();
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    // Checks that the prompt which survived the pick is the options one, not a prompt raised for
    // the newly picked package.
    EXPECT_EQ(prompt->mode(), PasswordMode::options);
}

TEST_F(Password, ClosingThePromptOpensNothing) {
    RunningApp app(QString(), withPassword(hashPassword(QStringLiteral("abcd"))));
    app.finishStartup();
    bool fetched = false;
    QObject::connect(&app.state(), &AppState::packagePictureRequested, [&] { fetched = true; });
    emit app.state().passwordPromptRequested();
    QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
    ASSERT_NE(prompt, nullptr);
    // The right password is typed but not confirmed, so closing has to count as giving up even
    // though the text would have matched.
    typeInto(child<QLineEdit>(*prompt, "txtpassword"), QStringLiteral("abcd"));
    // Its close box.
    prompt->close();
    afterClosing();
    EXPECT_EQ(shownWindow<PasswordPrompt>(), nullptr);
    EXPECT_FALSE(app.state().matureAllowed());
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());

    emit app.state().passwordPromptRequested();
    // The "abcd" typed before must be gone, or the next person could confirm it unseen.
    EXPECT_EQ(child<QLineEdit>(*shownWindow<PasswordPrompt>(), "txtpassword").text(), QString());
}

TEST_F(Password, DamagedSettingsAreReportedKeptAsACopyAndLockRatherThanOpen) {
    const QString password = QStringLiteral("grown up");
    // The lowest permitted round count keeps hashing quick, as these cases verify passwords
    // several times.
    const auto hashed = hashPassword(password, kPasswordMinIterations);
    // The hash is text in parts joined by "$". Raising the round count to the largest 32-bit
    // signed integer gives a hash that still has its shape but would take far too long to check,
    // so it has to be treated as unreadable.
    auto endless = hashed.split(QLatin1Char('$'));
    endless[1] = QStringLiteral("2147483647");
    const auto settingsFile = [](const ProgramFolder& folder) {
        return folder.file(QString::fromLatin1(kSettingsFileName));
    };
    // Blanks over a whole field do not decode.
    const auto blankField = [&](int index) {
        return [&, index](const ProgramFolder& folder) {
            QFile file(settingsFile(folder));
            // ReadWrite keeps the existing contents, whereas WriteOnly alone would truncate the
            // file and lose the other fields.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(qint64(index) * qint64(kTextFieldWidth));
            file.write(QByteArray(qsizetype(kTextFieldWidth), ' '));
        };
    };
    const struct {
        const char* what;
        QString stored;
        std::function<void(const ProgramFolder&)> damage;
        // Only damage that reaches the password locks the options. With just the editor field
        // spoilt, the right password must still work.
        bool locked; // the password cannot be read
    } cases[] = {
        {"cut short", hashed,
         [&](const ProgramFolder& folder) { QFile(settingsFile(folder)).resize(700); }, true},
        {"password field unreadable", hashed, blankField(3), true},
        {"endless rounds", endless.join(QLatin1Char('$')), {}, true},
        {"editor field unreadable", hashed, blankField(5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged;
        // The last argument prepares the program folder. It spoils the file if the case has a
        // damage step, then records the bytes as the program will find them. The "endless rounds"
        // case has no step, because its stored text is already the damage.
        RunningApp app(QString(), withPassword(c.stored), {}, [&](const ProgramFolder& folder) {
            if (c.damage)
                c.damage(folder);
            QFile file(settingsFile(folder));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            damaged = file.readAll();
        });
        ASSERT_TRUE(app.started);
        app.finishStartup();
        const auto file = settingsFile(app.folder);
        const auto copy = file + QStringLiteral(".damaged");
        ASSERT_EQ(app.doubles.messages->texts.size(), 1);
        const auto& message = app.doubles.messages->texts.front();
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("The settings file %1 is damaged.").arg(file)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(copy));
        EXPECT_TRUE(message.contains(QStringLiteral("remove the settings file")));
        // The message has to speak of locking exactly when the password is unreadable, so its
        // absence is checked too.
        EXPECT_EQ(message.contains(QStringLiteral("stay locked")), c.locked);
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);

        // The options ask for the password; an unreadable one lets no text in.
        app.doubles.messages->texts.clear();
        ASSERT_EQ(openOptions(app), nullptr);
        QPointer<PasswordPrompt> prompt = shownWindow<PasswordPrompt>();
        ASSERT_NE(prompt, nullptr);
        // This is the right password in every case. In the locked ones it must fail like a wrong
        // one rather than let anybody in.
        answer(*prompt, password);
        if (c.locked) {
            EXPECT_EQ(app.doubles.messages->texts, QStringList{kIncorrect});
            EXPECT_EQ(shownWindow<OptionsDialog>(), nullptr);
        } else {
            EXPECT_NE(shownWindow<OptionsDialog>(), nullptr);
        }
        closeAll();
        QFile onDisk(file);
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        // Starting, reporting and asking for the password must leave the damaged file itself byte
        // for byte as it was. The copy does not replace it.
        EXPECT_EQ(onDisk.readAll(), damaged);
    }
}

} // namespace
} // namespace kelvaro::testing
