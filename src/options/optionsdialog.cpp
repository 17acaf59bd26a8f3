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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kCaption));
    createControls();
    createMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void OptionsDialog::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    Label1 = label(client, "Label1", "Wait seconds between images:", 8, 12, 160, 17);
    saverseconds = placed(new QLineEdit(client), "saverseconds", "form", {170, 9, 33, 22});
    saverseconds->setAccessibleName(QStringLiteral("Wait seconds between images"));
    saverseconds->setMaxLength(2);

    // The boxes are only as wide as their tick: the labels beside them show their
    // texts, which they carry as names for screen readers, not as cut captions.
    chkfirstimage = placed(new QCheckBox(client), "chkfirstimage", "form", {8, 42, 17, 17});
    chkfirstimage->setAccessibleName(QStringLiteral("Start at 1st image in set"));
    Label7 = label(client, "Label7", "Start at 1st image in set", 28, 42, 170, 17);
    chkloop = placed(new QCheckBox(client), "chkloop", "form", {8, 66, 17, 17});
    chkloop->setAccessibleName(QStringLiteral("Loop Screen Saver"));
    Label8 = label(client, "Label8", "Loop Screen Saver", 28, 66, 170, 17);
    tickByCaption(*chkfirstimage, *Label7);
    tickByCaption(*chkloop, *Label8);

    Label2 = label(client, "Label2", "Password:", 220, 12, 95, 17);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtpass1 = placed(new QLineEdit(client), "txtpass1", "form", {320, 9, 112, 22});
    txtpass1->setAccessibleName(QStringLiteral("Password"));
    txtpass1->setEchoMode(QLineEdit::Password);
    txtpass1->setMaxLength(10);
    Label3 = label(client, "Label3", "Password again:", 220, 38, 95, 17);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtpass2 = placed(new QLineEdit(client), "txtpass2", "form", {320, 35, 112, 22});
    txtpass2->setAccessibleName(QStringLiteral("Password again"));
    txtpass2->setEchoMode(QLineEdit::Password);
    Label4 = label(client, "Label4",
                   "Please note: You will need this password to get back into options as well.  "
                   "This only protects .KVF files that have been marked for Mature Content. To "
                   "disable, blank out password fields.",
                   220, 62, 212, 72);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label5 = label(client, "Label5", "Default Web Browser:", 8, 140, 200, 17);
    txtbrowser = placed(new QLineEdit(client), "txtbrowser", "form", {8, 158, 344, 22});
    txtbrowser->setAccessibleName(QStringLiteral("Default web browser"));
    Command1 = placed(new QPushButton(QStringLiteral("browse"), client), "Command1", "button",
                      {360, 157, 72, 24});
    Label6 = label(client, "Label6", "Default Image Editor:", 8, 186, 200, 17);
    txteditor = placed(new QLineEdit(client), "txteditor", "form", {8, 204, 344, 22});
    txteditor->setAccessibleName(QStringLiteral("Default picture editor"));
    Command2 = placed(new QPushButton(QStringLiteral("browse"), client), "Command2", "button",
                      {360, 203, 72, 24});

    for (auto* box : {txtbrowser, txteditor, txtpass1, txtpass2})
        connect(box, &QLineEdit::textChanged, this, &OptionsDialog::changed);
    connect(saverseconds, &QLineEdit::textChanged, this, &OptionsDialog::saverseconds_change);
    saverseconds->installEventFilter(this);
    for (auto* check : {chkfirstimage, chkloop})
        connect(check, &QCheckBox::toggled, this, &OptionsDialog::changed);
    connect(Command1, &QPushButton::clicked, this,
            [this] { browse(*txtbrowser, QStringLiteral("Choose web browser")); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { browse(*txteditor, QStringLiteral("Choose picture editor")); });
}

void OptionsDialog::createMenu() {
    file_menu = menuBar()->addMenu(QStringLiteral("&file"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    file_save = addMenuItem(*file_menu, "file_save", "&Save Settings", Qt::CTRL | Qt::Key_S);
    file_close = addMenuItem(*file_menu, "file_close", "&Close", Qt::CTRL | Qt::Key_Q);
    connect(file_save, &QAction::triggered, this, &OptionsDialog::file_save_click);
    connect(file_close, &QAction::triggered, this, &QWidget::close);
}

void OptionsDialog::load() {
    applySkin(state_, *this, QStringLiteral("formoptions.bmp"));
    state_.mainWindow()->setEnabled(false);
    saverseconds->setText(state_.options().seconds);
    chkfirstimage->setChecked(state_.options().startAtFirstPicture);
    chkloop->setChecked(state_.options().loop);
    txtpass1->setText(shownPassword(state_.options().password));
    txtpass2->setText(shownPassword(state_.options().password));
    txtbrowser->setText(state_.options().browser);
    txteditor->setText(state_.options().editor);
    setWindowTitle(QString::fromLatin1(kCaption));
    adjustSize();
    centreOnScreen(*this);
}

void OptionsDialog::changed() {
    setWindowTitle(QString::fromLatin1(kChangedCaption));
}

void OptionsDialog::saverseconds_change() {
    const auto text = saverseconds->text();
    if (!text.isEmpty() && !isSecondsText(text))
        saverseconds->clear();
    changed();
}

void OptionsDialog::saverseconds_lostfocus() {
    const auto settled = settledSeconds(saverseconds->text());
    if (settled != saverseconds->text())
        saverseconds->setText(settled);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == saverseconds && event->type() == QEvent::FocusOut)
        saverseconds_lostfocus();
    return QMainWindow::eventFilter(watched, event);
}

void OptionsDialog::browse(QLineEdit& box, const QString& title) {
    // A cancelled dialog keeps the name chosen last with either button; with
    // none chosen yet the box keeps its own text. The dialog opens on that name,
    // before one is chosen on the box's program, or else on the listed folder
    // (never the program's own folder).
    QString start = dialogFileName_.trimmed();
    if (start.isEmpty() && QDir::isAbsolutePath(box.text().trimmed()))
        start = box.text().trimmed();
    if (start.isEmpty())
        start = state_.mainWindow()->currentFolder();
    if (auto chosen = state_.platform().fileDialogs->open(this, title, start,
                                                          QString::fromLatin1(kProgramFilter)))
        dialogFileName_ = std::move(*chosen);
    if (!dialogFileName_.isEmpty())
        box.setText(dialogFileName_.trimmed());
}

OptionsDialog::SaveResult OptionsDialog::file_save_click() {
    const BusyCursor busy;
    switch (checkPasswordEntry(txtpass1->text(), txtpass2->text())) {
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
    saverseconds_lostfocus();

    ProgramOptions chosen;
    chosen.seconds = saverseconds->text();
    chosen.startAtFirstPicture = chkfirstimage->isChecked();
    chosen.loop = chkloop->isChecked();
    chosen.password =
        passwordToStore(txtpass1->text(), txtpass2->text(), state_.options().password);
    chosen.browser = txtbrowser->text();
    chosen.editor = txteditor->text();
    const auto settings = chosen.toSettings();
    const auto file = state_.programFile(QString::fromLatin1(kSettingsFileName));
    if (!saveSettings(toFsPath(file), settings)) {
        state_.platform().messages->show(
            this, QStringLiteral("The settings could not be saved to %1.  The settings in use "
                                 "have not changed.")
                      .arg(QDir::toNativeSeparators(file)));
        return SaveResult::notWritten;
    }
    setWindowTitle(QString::fromLatin1(kCaption));
    state_.setOptions(ProgramOptions::fromSettings(settings));
    return SaveResult::saved;
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
    if (windowTitle() == QLatin1String(kChangedCaption)) {
        const auto answer = state_.platform().messages->show(
            this, QStringLiteral("Changes have not been saved, do you want to save them now?"),
            Buttons::yesNoCancel);
        // A refused entry closes without saving; a file that cannot be written
        // keeps the dialog, so its changes are not lost.
        if (answer == Answer::cancel ||
            (answer == Answer::yes && file_save_click() == SaveResult::notWritten)) {
            event->ignore();
            return;
        }
    }
    state_.mainWindow()->setEnabled(true);
    QMainWindow::closeEvent(event);
}

} // namespace kelvaro
