/*
 * Drives the options dialog of a running program with keys, clicks and menu items, then checks the
 * dialog's boxes, the settings file and the options held by the application state. Each test
 * starts a fresh program from the same sample settings and opens the dialog through openOptions.
 * Answers to message boxes and file dialogs are queued in the program's doubles before the step
 * that asks for them, and the questions asked are read back from the same doubles. The caption
 * tells whether the dialog holds unsaved changes.
 */
#include "optionswindows.h"

#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace kelvaro::testing {
namespace {

const QString kCaption = QStringLiteral("ZE4: Options");
// An edit brings this caption and a successful save brings kCaption back, so the tests read the
// unsaved state from the title.
const QString kChanged = QStringLiteral("ZE4: Options [changed]");
const QString kTooShort = QStringLiteral("password must be more than 3 characters in length.");
const QString kMismatch = QStringLiteral("The passwords do not match.  Please retype them.");
const QString kSaveQuestion =
    QStringLiteral("Changes have not been saved, do you want to save them now?");

Settings sample() {
    // Filled by position: seconds, first image, loop, password, browser, editor. So the program
    // starts with 7 seconds, first image on, loop off and no password.
    return Settings{"7", "1", "0", "", "/opt/web/browser", "/opt/paint/editor"};
}

class Options : public ::testing::Test {
protected:
    void SetUp() override { app.finishStartup(); }
    void TearDown() override {
        // A test that stops early at an ASSERT, or simply ends with the dialog open, leaves it to
        // be closed here. The unchanged caption is put back before the close.
        if (auto* open = shownWindow<OptionsDialog>()) {
            open->setWindowTitle(kCaption);
            open->close();
        }
        settle();
    }
    RunningApp app{QString(), sample()};
};

TEST_F(Options, OpensWithTheSettingsInForceAndDisablesTheMainWindow) {
    // QPointer becomes null when the dialog is deleted, so later checks do not follow a dangling
    // pointer.
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownWindow<PasswordPrompt>(), nullptr) << "no password is set";
    EXPECT_EQ(dialog->windowTitle(), kCaption);
    EXPECT_FALSE(app.mainWindow().isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(), QStringLiteral("7"));
    EXPECT_TRUE(child<QCheckBox>(*dialog, "chkfirstimage").isChecked());
    EXPECT_FALSE(child<QCheckBox>(*dialog, "chkloop").isChecked());
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").text(), QString());
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass2").text(), QString());
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtbrowser").text(), QStringLiteral("/opt/web/browser"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txteditor").text(), QStringLiteral("/opt/paint/editor"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").echoMode(), QLineEdit::Password);
    // With different limits a long password would be cut in one box but not in the other, and the
    // two could not match.
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtpass1").maxLength(),
              child<QLineEdit>(*dialog, "txtpass2").maxLength());
    // Two characters limit the interval to 99 seconds.
    EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").maxLength(), 2);
    EXPECT_EQ(child<QAction>(*dialog, "file_save").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(child<QAction>(*dialog, "file_close").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    struct Control {
        const char* name;
        const char* tag;
    };
    const Control controls[] = {
        {"Label1", "text"},     {"saverseconds", "form"}, {"chkfirstimage", "form"},
        {"Label7", "text"},     {"chkloop", "form"},      {"Label8", "text"},
        {"Label2", "text"},     {"txtpass1", "form"},     {"Label3", "text"},
        {"txtpass2", "form"},   {"Label4", "text"},       {"Label5", "text"},
        {"txtbrowser", "form"}, {"Command1", "button"},   {"Label6", "text"},
        {"txteditor", "form"},  {"Command2", "button"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        const auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
        // ASSERT ends the test here, so the property below is not read through a null pointer. The
        // trace names the control that is missing.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->property("Tag").toString(), QString::fromLatin1(c.tag));
    }
}

TEST_F(Options, EveryEditMarksTheCaptionAndAnUntouchedCloseAsksNothing) {
    using Edit = std::function<void(OptionsDialog&)>;
    // Each edit gets a dialog of its own, so the changed caption can come from that one edit
    // alone.
    const std::pair<const char*, Edit> edits[] = {
        {"seconds",
         [](OptionsDialog& d) {
             typeInto(child<QLineEdit>(d, "saverseconds"), QStringLiteral("9"));
         }},
        {"first image", [](OptionsDialog& d) { clickOn(child<QCheckBox>(d, "chkfirstimage")); }},
        {"loop", [](OptionsDialog& d) { clickOn(child<QCheckBox>(d, "chkloop")); }},
        {"password",
         [](OptionsDialog& d) { typeInto(child<QLineEdit>(d, "txtpass1"), QStringLiteral("x")); }},
        {"password again",
         [](OptionsDialog& d) { typeInto(child<QLineEdit>(d, "txtpass2"), QStringLiteral("x")); }},
        {"browser",
         [](OptionsDialog& d) {
             typeInto(child<QLineEdit>(d, "txtbrowser"), QStringLiteral("x"));
         }},
        {"editor",
         [](OptionsDialog& d) { typeInto(child<QLineEdit>(d, "txteditor"), QStringLiteral("x")); }},
    };
    // Flips after each round: edits 1, 3, 5 and 7 close by shortcut, edits 2, 4 and 6 by menu.
    bool byMenu = false;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        QPointer<OptionsDialog> dialog = openOptions(app);
        ASSERT_NE(dialog, nullptr);
        edit(*dialog);
        EXPECT_EQ(dialog->windowTitle(), kChanged);
        // Queued before the close, which asks about unsaved changes. Answering no discards the
        // edit, so the next dialog opens with the sample settings again.
        app.doubles.messages->answers = {Answer::no};
        // Closed by Ctrl+Q and by its menu item in turn.
        if (byMenu)
            chooseMenuItem(child<QMenu>(*dialog, "file_menu"),
                           child<QAction>(*dialog, "file_close"));
        else
            pressItem(*dialog, "file_close");
        byMenu = !byMenu;
        EXPECT_TRUE(isClosed(dialog));
        afterClosing();
    }
    // The texts are not cleared between rounds: seven edits closed once each give seven questions.
    EXPECT_EQ(app.doubles.messages->texts.size(), qsizetype(std::size(edits)));

    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    pressItem(*dialog, "file_close");
    EXPECT_TRUE(isClosed(dialog));
    EXPECT_TRUE(app.mainWindow().isEnabled());
    // Still seven, so closing the untouched dialog added no question.
    EXPECT_EQ(app.doubles.messages->texts.size(), qsizetype(std::size(edits)));
}

TEST_F(Options, SecondsBoxStaysNumeric) {
    struct Case {
        const char* typed;
        const char* afterTyping;
        const char* afterLeaving;
    };
    // A character that is not a digit empties the whole box: "4x" leaves "", not "4". Zeros may
    // stand while typing, as "00" does, but an empty or zero value turns into "1" once the box
    // loses the focus.
    const Case cases[] = {
        {"a", "", "1"},     {"0", "0", "1"}, {"00", "00", "1"},
        {"12", "12", "12"}, {"-", "", "1"},  {"4x", "", "1"},
    };
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    bool byClick = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The same dialog serves all cases, so the box still holds the value left by the case
        // before. The expected texts need typeInto to replace it: after "00" has become "1",
        // typing "12" must give "12".
        typeInto(child<QLineEdit>(*dialog, "saverseconds"), QString::fromLatin1(c.typed));
        EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(),
                  QString::fromLatin1(c.afterTyping));
        // The box is left by Tab and by a click into another box in turn.
        if (byClick)
            clickOn(child<QLineEdit>(*dialog, "txtbrowser"));
        else
            pressKey(child<QLineEdit>(*dialog, "saverseconds"), Qt::Key_Tab);
        byClick = !byClick;
        // Without this check a Tab or click that failed to move the focus would show up only as a
        // wrong text below, and for "12" not at all.
        EXPECT_FALSE(child<QLineEdit>(*dialog, "saverseconds").hasFocus());
        EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(),
                  QString::fromLatin1(c.afterLeaving));
    }
}

TEST_F(Options, SaveWritesTheSixSettingsAndPutsThemInForce) {
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("3"));
    // A click flips a box, so the sample's first image goes from 1 to 0 and loop from 0 to 1.
    clickOn(child<QCheckBox>(*dialog, "chkfirstimage"));
    clickOn(child<QCheckBox>(*dialog, "chkloop"));
    typeInto(child<QLineEdit>(*dialog, "txtbrowser"), QStringLiteral("/usr/bin/other-browser"));
    typeInto(child<QLineEdit>(*dialog, "txteditor"), QStringLiteral("/usr/bin/other-editor"));
    // Ctrl+S while the editor box still has the focus.
    pressItem(*dialog, "file_save");

    EXPECT_EQ(dialog->windowTitle(), kCaption);
    EXPECT_TRUE(dialog->isVisible()) << "saving keeps the dialog open";
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
    const auto disk = settingsOnDisk(app);
    EXPECT_EQ(disk.seconds, "3");
    EXPECT_EQ(disk.firstimage, "0");
    EXPECT_EQ(disk.loop, "1");
    // Both password boxes were left empty and no password was set, so the saved one stays empty.
    EXPECT_EQ(disk.password, "");
    EXPECT_EQ(disk.browser, "/usr/bin/other-browser");
    EXPECT_EQ(disk.editor, "/usr/bin/other-editor");
    auto& m = app.state();
    EXPECT_EQ(m.options().seconds, QStringLiteral("3"));
    // The interval is derived from the seconds text: "3" becomes 3 * 1000 = 3000 ms.
    EXPECT_EQ(m.options().slideIntervalMs, 3000);
    EXPECT_FALSE(m.options().startAtFirstPicture);
    EXPECT_TRUE(m.options().loop);
    EXPECT_EQ(m.options().browser, QStringLiteral("/usr/bin/other-browser"));
    EXPECT_EQ(m.options().editor, QStringLiteral("/usr/bin/other-editor"));
}

// The next slide show uses the new seconds, the next edit the new editor.
TEST_F(Options, SavedValuesAreInForceAtOnce) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("2"));
    typeInto(child<QLineEdit>(*dialog, "txteditor"), QStringLiteral("/usr/bin/new-editor"));
    pressItem(*dialog, "file_save");
    // The main window is disabled while the dialog is open, so the dialog has to go before the
    // list and menus below can be used.
    pressItem(*dialog, "file_close");
    EXPECT_TRUE(isClosed(dialog));
    afterClosing();

    auto& main = app.mainWindow();
    app.walkTo(pictures.path());
    clickRow(main.fileList(), QStringLiteral("a.jpg"));
    chooseMenuItem(main.menuItem(MenuItem::edit));
    // ASSERT rather than EXPECT, because the next line indexes the first entry.
    ASSERT_EQ(app.doubles.programs->started.size(), 1u);
    EXPECT_EQ(app.doubles.programs->started[0].program, QStringLiteral("/usr/bin/new-editor"));

    pressShortcut(main, main.menuItem(MenuItem::slideShow).shortcut());
    auto& full = *app.state().fullScreenWindow();
    ASSERT_TRUE(full.isVisible());
    // The 2 seconds saved above, not the 7 the program started with, give 2000 ms.
    EXPECT_EQ(main.slideTimer().interval(), 2000);
    // A click ends the full-screen show, which the next check confirms.
    clickOn(full);
    EXPECT_FALSE(full.isVisible());
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(Options, EmptyOrZeroSecondsSavedFromTheMenuBecomeOne) {
    bool byMenu = false;
    for (const char* seconds : {"", "0", "00"}) {
        SCOPED_TRACE(seconds);
        QPointer<OptionsDialog> dialog = openOptions(app);
        ASSERT_NE(dialog, nullptr);
        // The box keeps the focus, so the correction made on leaving it has not run yet. The save
        // itself has to turn the value into "1", in the box as well as in the file.
        typeInto(child<QLineEdit>(*dialog, "saverseconds"), QString::fromLatin1(seconds));
        // Saved while the box still has the focus: by Ctrl+S and by the menu in turn.
        if (byMenu)
            chooseMenuItem(child<QMenu>(*dialog, "file_menu"),
                           child<QAction>(*dialog, "file_save"));
        else
            pressItem(*dialog, "file_save");
        byMenu = !byMenu;
        EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(), QStringLiteral("1"));
        EXPECT_EQ(dialog->windowTitle(), kCaption);
        EXPECT_EQ(settingsOnDisk(app).seconds, "1");
        EXPECT_EQ(app.state().options().seconds, QStringLiteral("1"));
        pressItem(*dialog, "file_close");
        EXPECT_TRUE(isClosed(dialog));
        afterClosing();
    }
    // Each save cleared the changed mark, so none of the three closes had anything to ask.
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(Options, CloseQuestionAnswers) {
    struct Case {
        Answer answer;
        bool staysOpen;
        const char* loopSaved;
    };
    // The order matters: cancel and no leave loop at 0, so each new dialog opens unchecked and the
    // click checks it. If yes ran earlier, the saved 1 would open the next dialog checked, the
    // click would clear it, and the ASSERT below would fail.
    for (const auto& c : {Case{Answer::cancel, true, "0"}, Case{Answer::no, false, "0"},
                          Case{Answer::yes, false, "1"}}) {
        SCOPED_TRACE(int(c.answer));
        QPointer<OptionsDialog> dialog = openOptions(app);
        ASSERT_NE(dialog, nullptr);
        clickOn(child<QCheckBox>(*dialog, "chkloop"));
        ASSERT_TRUE(child<QCheckBox>(*dialog, "chkloop").isChecked());
        // Cleared each round so that the comparison below sees exactly one question, the one from
        // this close.
        app.doubles.messages->texts.clear();
        app.doubles.messages->answers = {c.answer};
        pressItem(*dialog, "file_close");

        EXPECT_EQ(app.doubles.messages->texts, QStringList{kSaveQuestion});
        EXPECT_EQ(app.doubles.messages->buttonSets.back(), Buttons::yesNoCancel);
        EXPECT_EQ(!isClosed(dialog), c.staysOpen);
        // The main window comes back exactly when the dialog goes: after cancel it is still
        // disabled, after no and yes it is enabled.
        EXPECT_EQ(app.mainWindow().isEnabled(), !c.staysOpen);
        EXPECT_EQ(settingsOnDisk(app).loop, c.loopSaved);
        EXPECT_EQ(app.state().options().loop, std::string_view(c.loopSaved) == "1");
        // Cancel must keep both the edit and its mark. The second close, answered with no, then
        // drops the edit so the next round can open a new dialog.
        if (c.staysOpen) {
            EXPECT_EQ(dialog->windowTitle(), kChanged);
            EXPECT_TRUE(child<QCheckBox>(*dialog, "chkloop").isChecked());
            app.doubles.messages->answers = {Answer::no};
            pressItem(*dialog, "file_close");
            EXPECT_TRUE(isClosed(dialog));
        }
        afterClosing();
    }
}

TEST_F(Options, BrowseButtonsShareTheNameChosenLast) {
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    auto& dialogs = *app.doubles.fileDialogs;

    // Cancelled before anything was chosen: the box keeps its text.
    clickOn(child<QPushButton>(*dialog, "Command2"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txteditor").text(), QStringLiteral("/opt/paint/editor"));

    // The name comes with a space at each end, and the box must receive it trimmed.
    dialogs.answers = {QStringLiteral(" /usr/bin/firefox ")};
    clickOn(child<QPushButton>(*dialog, "Command1"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtbrowser").text(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(dialog->windowTitle(), kChanged);

    // Cancelled after a name was chosen with the other button: the box keeps its text.
    clickOn(child<QPushButton>(*dialog, "Command2"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txteditor").text(), QStringLiteral("/opt/paint/editor"));

    ASSERT_EQ(dialogs.requests.size(), 3u);
    for (const auto& request : dialogs.requests) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.filter, QStringLiteral("Programs|*"));
    }
    // Each opens on the program named so far, and says which program it asks for.
    EXPECT_EQ(dialogs.requests[0].start, QStringLiteral("/opt/paint/editor"));
    // The first dialog was cancelled and left no chosen name, so the browser button starts from
    // its own box.
    EXPECT_EQ(dialogs.requests[1].start, QStringLiteral("/opt/web/browser"));
    // This is the editor button again, yet it starts from the browser name just picked and not
    // from the editor box, which still holds /opt/paint/editor.
    EXPECT_EQ(dialogs.requests[2].start, QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Choose picture editor"));
    EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("Choose web browser"));
}

// Two copies of the program on one program folder: a save here writes what was
// changed here, and keeps what the other copy saved meanwhile; the other's
// password guards this copy too.
TEST_F(Options, ASaveKeepsWhatAnotherCopySavedAndItsPasswordGuardsThisOne) {
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    const auto password = hashPassword(QStringLiteral("other copy"));
    const auto file = toFsPath(app.folder.file(QString::fromLatin1(kSettingsFileName)));
    // The file changes after the dialog opened, so the dialog's boxes still show the older values,
    // such as 7 seconds against 12 in the file.
    auto elsewhere = sample();
    elsewhere.password = password.toStdString();
    elsewhere.seconds = "12";
    ASSERT_TRUE(saveSettings(file, elsewhere));

    typeInto(child<QLineEdit>(*dialog, "txteditor"), QStringLiteral("/opt/other/editor"));
    pressItem(*dialog, "file_save");
    EXPECT_EQ(dialog->windowTitle(), kCaption);
    // The merge expected on disk: 12 seconds and the password from the other copy, the editor from
    // here. Writing every box back would put 7 over the 12 and lose the password.
    auto expected = elsewhere;
    expected.editor = "/opt/other/editor";
    const auto disk = settingsOnDisk(app);
    // std::tie compares the six fields in one step, so both lists must name them in the same
    // order.
    EXPECT_EQ(std::tie(disk.seconds, disk.firstimage, disk.loop, disk.password, disk.browser,
                       disk.editor),
              std::tie(expected.seconds, expected.firstimage, expected.loop, expected.password,
                       expected.browser, expected.editor));
    // The save also brings the other copy's password hash into this program's options.
    EXPECT_EQ(app.state().options().password, password);
    pressItem(*dialog, "file_close");
    afterClosing();

    // Set by the other copy while this one had no dialog open: asked for too.
    setOption(app.state(), &ProgramOptions::password, QString());
    // This copy's password was just emptied, and the file is written again with the hash. The
    // prompt can therefore appear only if opening the dialog looks at the file.
    elsewhere.seconds = "3";
    ASSERT_TRUE(saveSettings(file, elsewhere));
    // Null because the password prompt stands in front of the dialog. TearDown looks for an
    // options dialog only, so the prompt is closed here.
    EXPECT_EQ(openOptions(app), nullptr);
    EXPECT_NE(shownWindow<PasswordPrompt>(), nullptr);
    if (auto* prompt = shownWindow<PasswordPrompt>())
        prompt->close();
}

TEST_F(Options, SettingsFileThatCannotBeWrittenKeepsTheDialogAndItsChanges) {
    QPointer<OptionsDialog> dialog = openOptions(app);
    ASSERT_NE(dialog, nullptr);
    // A folder in the settings file's place cannot be written as a file.
    const auto file = app.folder.file(QString::fromLatin1(kSettingsFileName));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    typeInto(child<QLineEdit>(*dialog, "saverseconds"), QStringLiteral("42"));

    // The first round saves directly, the second closes and answers yes. In both the write fails,
    // and a close whose save failed must not lose the edit.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close, yes" : "save");
        app.doubles.messages->texts.clear();
        if (closing)
            app.doubles.messages->answers = {Answer::yes};
        pressItem(*dialog, closing ? "file_close" : "file_save");
        // Checked first because back() needs a list that is not empty. On closing, the save
        // question comes before the failure message, hence the last text is the one examined.
        ASSERT_FALSE(app.doubles.messages->texts.isEmpty());
        EXPECT_TRUE(app.doubles.messages->texts.back().startsWith(
            QStringLiteral("The settings could not be saved to ")));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), kChanged);
        EXPECT_EQ(child<QLineEdit>(*dialog, "saverseconds").text(), QStringLiteral("42"));
        // The box shows 42 but the options keep 7: values that did not reach the file are not put
        // in force.
        EXPECT_EQ(app.state().options().seconds, QStringLiteral("7"));
        EXPECT_FALSE(app.mainWindow().isEnabled());
    }
    // Answering no needs no write, so the dialog can be left even though the file cannot be saved.
    app.doubles.messages->answers = {Answer::no};
    pressItem(*dialog, "file_close");
    EXPECT_TRUE(isClosed(dialog));
    EXPECT_TRUE(app.mainWindow().isEnabled());
}

TEST_F(Options, WindowsTakeTheirSkinPictures) {
    // Ctrl+O opens the dialog, or, once a password is set, the prompt before it.
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"formoptions.bmp", [this] { return openOptions(app); }},
        {"passwordform.bmp",
         [this] {
             // This entry has to come last: with a password set, openOptions leads to the prompt
             // and returns null. The password is not typed here, so any text that is not empty
             // would do.
             setOption(app.state(), &ProgramOptions::password, QStringLiteral("secret"));
             EXPECT_EQ(openOptions(app), nullptr);
             return shownWindow<PasswordPrompt>();
         }},
    };
    for (const auto& [file, open] : windows) {
        SCOPED_TRACE(file);
        // The unusual 24 by 18 size identifies the picture, since the check below compares sizes
        // and not colours.
        QImage picture(24, 18, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Written after startup but before the window opens, so the test passes only if the
        // picture is picked up that late.
        ASSERT_TRUE(picture.save(app.folder.file(QStringLiteral("custom/") + file), "BMP"));
        auto* window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->palette().brush(QPalette::Window).texture().size(), picture.size());
        // Nothing was edited, so the window closes without a question and the next entry can open
        // its own.
        window->close();
        afterClosing();
    }
}

} // namespace
} // namespace kelvaro::testing
