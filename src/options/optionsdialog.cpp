/*
 * Builds the window in which the program's options are edited, fills it from the shared options
 * and writes edits back to the settings file. The constructor creates the controls and menu; load
 * must follow before the window is shown, since it supplies the values, the skin and the place on
 * the screen. Edits run through changed, which marks the caption, and closing reads that mark to
 * decide whether to ask about saving. A save checks the password boxes, merges the edited fields
 * into the file and then replaces the shared options with the merged result. The main window stays
 * disabled from load until a close is accepted.
 */
#include "options/optionsdialog.h"

#include "options/optionsrules.h"
#include "platform/busycursor.h"
#include "platform/checkboxcaption.h"
#include "platform/paths.h"
#include "storage/settings.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace kelvaro {
namespace {

// The client area ends 8 pixels past the right column: the browse buttons reach 360 + 72 = 432, as
// do the password boxes at 320 + 112.
constexpr int kClientWidth = 440;
constexpr int kClientHeight = 232;

// The browse dialog offers programs; Linux programs have no common ending.
constexpr const char* kProgramFilter = "Programs|*";

QLabel* label(QWidget* client, const char* name, const char* text, int left, int top, int width,
              int height) {
    // A label draws no background of its own, so the window's picture shows through.
    return placed(new QLabel(QString::fromLatin1(text), client), name, "text",
                  {left, top, width, height});
}

} // namespace

OptionsDialog::OptionsDialog(AppState& state)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("frmoptions"));
    // An accepted close deletes the dialog, which empties the QPointer in OptionsWindows, so the
    // next request builds a new one. An ignored close deletes nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kCaption));
    createControls();
    createMenu();
    // The window takes its size from the fixed client area and the menu bar, and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void OptionsDialog::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    label(client, "Label1", "Wait seconds between images:", 8, 12, 160, 17);
    secondsBox_ = placed(new QLineEdit(client), "saverseconds", "form", {170, 9, 33, 22});
    secondsBox_->setAccessibleName(QStringLiteral("Wait seconds between images"));
    secondsBox_->setMaxLength(2);

    // The boxes are only as wide as their tick: the labels beside them show their
    // texts, which they carry as names for screen readers, not as cut captions.
    startAtFirstCheck_ = placed(new QCheckBox(client), "chkfirstimage", "form", {8, 42, 17, 17});
    startAtFirstCheck_->setAccessibleName(QStringLiteral("Start at 1st image in set"));
    auto* startAtFirstCaption =
        label(client, "Label7", "Start at 1st image in set", 28, 42, 170, 17);
    loopCheck_ = placed(new QCheckBox(client), "chkloop", "form", {8, 66, 17, 17});
    loopCheck_->setAccessibleName(QStringLiteral("Loop Screen Saver"));
    auto* loopCaption = label(client, "Label8", "Loop Screen Saver", 28, 66, 170, 17);
    tickByCaption(*startAtFirstCheck_, *startAtFirstCaption);
    tickByCaption(*loopCheck_, *loopCaption);

    label(client, "Label2", "Password:", 220, 12, 95, 17)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passwordBox_ = placed(new QLineEdit(client), "txtpass1", "form", {320, 9, 112, 22});
    passwordBox_->setAccessibleName(QStringLiteral("Password"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    // Both boxes, like the password prompt, take the same length: a box that cut
    // a password short would save one the prompt never matches.
    label(client, "Label3", "Password again:", 220, 38, 95, 17)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passwordAgainBox_ = placed(new QLineEdit(client), "txtpass2", "form", {320, 35, 112, 22});
    passwordAgainBox_->setAccessibleName(QStringLiteral("Password again"));
    passwordAgainBox_->setEchoMode(QLineEdit::Password);
    auto* passwordNote =
        label(client, "Label4",
              "Please note: You will need this password to get back into options as well.  "
              "This only protects .KVF files that have been marked for Mature Content. To "
              "disable, blank out password fields.",
              220, 62, 212, 72);
    passwordNote->setWordWrap(true);
    passwordNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label(client, "Label5", "Default Web Browser:", 8, 140, 200, 17);
    browserBox_ = placed(new QLineEdit(client), "txtbrowser", "form", {8, 158, 344, 22});
    browserBox_->setAccessibleName(QStringLiteral("Default web browser"));
    auto* browserButton = placed(new QPushButton(QStringLiteral("browse"), client), "Command1",
                                 "button", {360, 157, 72, 24});
    label(client, "Label6", "Default Image Editor:", 8, 186, 200, 17);
    editorBox_ = placed(new QLineEdit(client), "txteditor", "form", {8, 204, 344, 22});
    editorBox_->setAccessibleName(QStringLiteral("Default picture editor"));
    auto* editorButton = placed(new QPushButton(QStringLiteral("browse"), client), "Command2",
                                "button", {360, 203, 72, 24});

    // textChanged also fires when the code itself sets a text, so filling the boxes in load counts
    // as a change until load resets the caption.
    for (auto* box : {browserBox_, editorBox_, passwordBox_, passwordAgainBox_})
        connect(box, &QLineEdit::textChanged, this, &OptionsDialog::changed);
    connect(secondsBox_, &QLineEdit::textChanged, this, &OptionsDialog::onSecondsEdited);
    secondsBox_->installEventFilter(this);
    for (auto* check : {startAtFirstCheck_, loopCheck_})
        connect(check, &QCheckBox::toggled, this, &OptionsDialog::changed);
    connect(browserButton, &QPushButton::clicked, this,
            [this] { browse(*browserBox_, QStringLiteral("Choose web browser")); });
    connect(editorButton, &QPushButton::clicked, this,
            [this] { browse(*editorBox_, QStringLiteral("Choose picture editor")); });
}

void OptionsDialog::createMenu() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("&file"));
    fileMenu->setObjectName(QStringLiteral("file_menu"));
    auto* saveItem = addMenuItem(*fileMenu, "file_save", "&Save Settings", Qt::CTRL | Qt::Key_S);
    auto* closeItem = addMenuItem(*fileMenu, "file_close", "&Close", Qt::CTRL | Qt::Key_Q);
    // The result of save is dropped here: save has already told the user of a refusal or a failed
    // write. Close goes through closeEvent, so it asks about unsaved changes like the title bar's
    // button.
    connect(saveItem, &QAction::triggered, this, &OptionsDialog::save);
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
}

// Called once on a new dialog: when one is already open, OptionsWindows raises it without loading
// again, which would overwrite edits in progress.
void OptionsDialog::load() {
    applySkin(state_, *this, QStringLiteral("formoptions.bmp"));
    state_.mainWindow()->setEnabled(false);
    secondsBox_->setText(state_.options().seconds);
    startAtFirstCheck_->setChecked(state_.options().startAtFirstPicture);
    loopCheck_->setChecked(state_.options().loop);
    passwordBox_->setText(shownPassword(state_.options().password));
    passwordAgainBox_->setText(shownPassword(state_.options().password));
    browserBox_->setText(state_.options().browser);
    editorBox_->setText(state_.options().editor);
    shown_ = state_.options().toSettings();
    // Must come after the controls are filled, because their change signals have marked the
    // caption as changed by now.
    setWindowTitle(QString::fromLatin1(kCaption));
    adjustSize();
    centreOnScreen(*this);
}

// The mark records that an edit happened, not that values differ: typing a character and deleting
// it again still leads to the question at closing. A successful save clears it.
void OptionsDialog::changed() {
    setWindowTitle(QString::fromLatin1(kChangedCaption));
}

void OptionsDialog::onSecondsEdited() {
    const auto text = secondsBox_->text();
    // A text that is refused empties the whole box, not just the last character typed. The clear
    // emits textChanged and so enters this method again, where the empty text passes the test and
    // the nesting ends.
    if (!text.isEmpty() && !isSecondsText(text))
        secondsBox_->clear();
    changed();
}

void OptionsDialog::settleSeconds() {
    const auto settled = settledSeconds(secondsBox_->text());
    // Setting a text moves the cursor to the end and drops the undo history, so a text that is
    // already settled is left alone. One that does change marks the dialog as changed.
    if (settled != secondsBox_->text())
        secondsBox_->setText(settled);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == secondsBox_ && event->type() == QEvent::FocusOut)
        settleSeconds();
    // The event is passed on, so the box still does its own work on losing the focus.
    return QMainWindow::eventFilter(watched, event);
}

void OptionsDialog::browse(QLineEdit& box, const QString& title) {
    // The dialog opens on the name chosen last with either button, before one
    // is chosen on the box's program, or else on the listed folder (never the
    // program's own folder). Cancelled, it changes nothing.
    QString start = dialogFileName_.trimmed();
    // With no earlier choice, a box holding /usr/bin/viewer opens the dialog there, while a bare
    // viewer is not an absolute path and falls through to the listed folder.
    if (start.isEmpty() && QDir::isAbsolutePath(box.text().trimmed()))
        start = box.text().trimmed();
    if (start.isEmpty())
        start = state_.mainWindow()->currentFolder();
    auto chosen = state_.platform().fileDialogs->open(this, title, start,
                                                      QString::fromLatin1(kProgramFilter));
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    dialogFileName_ = std::move(*chosen);
    // The text comes from the member because chosen has been moved from. Setting it marks the
    // dialog as changed if it differs from what the box held.
    box.setText(dialogFileName_.trimmed());
}

// Each early return leaves the file, the shared options, shown_ and the caption as they were, so
// the user can correct the entry and save again.
OptionsDialog::SaveResult OptionsDialog::save() {
    const BusyCursor busy;
    switch (checkPasswordEntry(passwordBox_->text(), passwordAgainBox_->text())) {
    case PasswordEntry::tooShort:
        state_.platform().messages->show(
            this, QStringLiteral("password must be more than 3 characters in length."));
        return SaveResult::refused;
    case PasswordEntry::mismatch:
        state_.platform().messages->show(
            this, QStringLiteral("The passwords do not match.  Please retype them."));
        return SaveResult::refused;
    case PasswordEntry::accepted:
        break;
    }
    // A save from the menu can come before the seconds box has lost the focus.
    settleSeconds();

    ProgramOptions chosen;
    chosen.seconds = secondsBox_->text();
    chosen.startAtFirstPicture = startAtFirstCheck_->isChecked();
    chosen.loop = loopCheck_->isChecked();
    chosen.password =
        passwordToStore(passwordBox_->text(), passwordAgainBox_->text(), state_.options().password);
    chosen.browser = browserBox_->text();
    chosen.editor = editorBox_->text();
    // Put in the same form as shown_, which also came from toSettings, so that the two can be
    // compared field by field.
    const auto settings = chosen.toSettings();
    const auto file = state_.programFile(QString::fromLatin1(kSettingsFileName));
    // Only the settings changed here are written, into the file as it is now:
    // another copy of the program may have saved others (a password) meanwhile.
    Settings saved;
    const auto merge = [&](Settings& now) {
        // A setting missing from this list would never reach the file. If seconds went from 5 to 8
        // here while another copy stored a new password, only seconds differs from shown_, so the
        // file keeps that password and gains the 8.
        for (auto field : {&Settings::seconds, &Settings::firstimage, &Settings::loop,
                           &Settings::password, &Settings::browser, &Settings::editor}) {
            if (settings.*field != shown_.*field)
                now.*field = settings.*field;
        }
        saved = now;
    };
    if (!updateSettings(toFsPath(file), merge)) {
        state_.platform().messages->show(
            this, QStringLiteral("The settings could not be saved to %1.  The settings in use "
                                 "have not changed.")
                      .arg(QDir::toNativeSeparators(file)));
        return SaveResult::notWritten;
    }
    setWindowTitle(QString::fromLatin1(kCaption));
    // Takes the controls' values, not the merged ones. Had another copy stored 8 seconds while
    // this box still says 5, keeping the merged 8 here would make the next save see a difference
    // and write the 5 over it.
    shown_ = settings;
    // The merged settings go into use, so whatever another copy had saved takes effect here too.
    state_.setOptions(ProgramOptions::fromSettings(saved));
    return SaveResult::saved;
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
    if (windowTitle() == QLatin1String(kChangedCaption)) {
        const auto answer = state_.platform().messages->show(
            this, QStringLiteral("Changes have not been saved, do you want to save them now?"),
            Buttons::yesNoCancel);
        // A refused entry or a file that cannot be written keeps the dialog, so
        // its changes are not lost.
        if (answer == Answer::cancel || (answer == Answer::yes && save() != SaveResult::saved)) {
            // Answering no skips this and closes, discarding the edits. Ignoring the event keeps
            // both the dialog and the main window's disabled state.
            event->ignore();
            return;
        }
    }
    // Undoes the disabling done in load; without it the main window would stay unusable after the
    // dialog has gone.
    state_.mainWindow()->setEnabled(true);
    QMainWindow::closeEvent(event);
}

} // namespace kelvaro
