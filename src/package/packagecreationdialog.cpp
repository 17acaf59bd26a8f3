/*
 * Collects a source folder and the package settings from the user and makes the package from them.
 * showPackageCreation raises a visible dialog or creates one, calling load() before showing it to
 * set the skin and the starting folder. onCreateClicked is the main path: it asks for a target,
 * settles its name with kvfSaveName, has it confirmed, copies the boxes into a PackageSource and
 * runs createPackage on the calling thread. No events are handled by the dialog's own loop
 * meanwhile, so showProgress repaints directly and BusyRun keeps the buttons disabled.
 */
#include "package/packagecreationdialog.h"

#include "package/kvfsavename.h"
#include "package/packagecreation.h"
#include "platform/busycursor.h"
#include "platform/checkboxcaption.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/savetarget.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

namespace kelvaro {

namespace {

constexpr int kTextBoxLimit = 254; // what one package field holds
constexpr int kWidth = 478;
constexpr int kHeight = 453;
// Repainting after every file would cost more than the run itself in a large
// folder; the bar and the status line are repainted at most this often, and
// always at the start and the end.
constexpr qint64 kRepaintIntervalMs = 50;

// Wrapped and aligned to the top, since some captions run over several lines; the status line
// undoes both after it is made.
QLabel* label(QWidget* parent, const char* name, const QString& text, const char* tag,
              QRect geometry) {
    auto* control = placed(new QLabel(text, parent), name, tag, geometry);
    control->setWordWrap(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return control;
}

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, QRect geometry) {
    auto* control = placed(new QLineEdit(parent), name, "form", geometry);
    control->setMaxLength(maxLength);
    return control;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* control = placed(new QPushButton(caption, parent), name, "button", geometry);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
    // one with the focus. With this off, Enter stays with the button made the default, Create
    // .KVF.
    control->setAutoDefault(false);
    return control;
}

// The dialog during a run: the hourglass, and neither button can be pressed.
class BusyRun {
public:
    BusyRun(QPushButton& create, QPushButton& close) : create_(create), close_(close) {
        create_.setEnabled(false);
        close_.setEnabled(false);
    }
    // Enabling in the destructor covers every way out of the run, a thrown exception included.
    ~BusyRun() {
        create_.setEnabled(true);
        close_.setEnabled(true);
    }
    // A copy would enable the buttons when it went away, with the run still going on.
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

private:
    // As a member it outlasts both bodies: the hourglass is there before the buttons are disabled
    // and goes after they are enabled again.
    BusyCursor cursor_;
    QPushButton& create_;
    QPushButton& close_;
};

// "pics" gives "pics/", "pics/" stays as it is, and an empty text gives "/".
QString withClosingSlash(const QString& text) {
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

} // namespace

// The main window is the parent, which showPackageCreation relies on: it looks for an open dialog
// among that window's direct children.
PackageCreationDialog::PackageCreationDialog(AppState& state)
    : QDialog(state.mainWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                      Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QStringLiteral("frmkvfsave"));
    setWindowTitle(QStringLiteral("ZE4: Create a .KVF"));
    // Closing deletes the dialog with all that was typed, so the next opening starts from a new
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    connect(createButton_, &QPushButton::clicked, this, &PackageCreationDialog::onCreateClicked);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

void PackageCreationDialog::createControls() {
    setFixedSize(kWidth, kHeight);
    label(this, "Label2",
          QStringLiteral("A .KVF file lists pictures that are on your web site. Anyone who opens "
                         "it with Kelvaro can browse those pictures, with their descriptions, "
                         "straight from the web, without keeping copies on their own disk; they "
                         "can save a picture only if you allow it below. Choose the folder that "
                         "holds the pictures (its GIF and JPEG files go into the .KVF), give the "
                         "web address where you have put them, and press Create .KVF. Putting "
                         "the pictures on your web site is up to you."),
          "text", {9, 9, 460, 84});
    label(this, "Label5",
          QStringLiteral("Path to images on hard drive that will be added to this .KVF:"), "text",
          {9, 99, 460, 16});
    // The folder is not written into the package, so the field limit does not apply; a QLineEdit
    // left alone would stop at 32767 characters.
    sourceFolderBox_ =
        textBox(this, "txtsourcepath", std::numeric_limits<int>::max(), {9, 117, 388, 22});
    sourceFolderBox_->setAccessibleName(QStringLiteral("Folder of the pictures"));
    auto* browseButton =
        button(this, "browse_button", QStringLiteral("browse"), {403, 116, 66, 24});
    connect(browseButton, &QPushButton::clicked, this, &PackageCreationDialog::onBrowseClicked);
    label(this, "Label3",
          QStringLiteral("Web Address images will be stored at (don't include image name):"),
          "text", {9, 147, 460, 16});
    pictureAddressBox_ = textBox(this, "txtweburl", kTextBoxLimit, {9, 165, 460, 22});
    pictureAddressBox_->setAccessibleName(QStringLiteral("Web address of the pictures"));
    label(this, "Label4", QStringLiteral("Web Address to main/home web site:"), "text",
          {9, 195, 460, 16});
    homeAddressBox_ = textBox(this, "txthome", kTextBoxLimit, {9, 213, 460, 22});
    homeAddressBox_->setAccessibleName(QStringLiteral("Web address of the home site"));
    label(this, "Label1", QStringLiteral("Generic Description for images missing them:"), "text",
          {9, 243, 460, 16});
    defaultDescriptionBox_ =
        textBox(this, "txtkvfdesc", std::numeric_limits<int>::max(), {9, 261, 460, 22});
    defaultDescriptionBox_->setAccessibleName(
        QStringLiteral("Description for pictures without one"));
    // The box has no text of its own, its caption being a separate label, so the accessible name
    // has to be given here.
    allowSaveCheck_ = placed(new QCheckBox(this), "chksave", nullptr, {9, 293, 18, 18});
    allowSaveCheck_->setAccessibleName(QStringLiteral("Allow saving the pictures"));
    auto* allowSaveCaption = label(
        this, "Label6", QStringLiteral("Allow them to save these images to their hard drive."),
        nullptr, {31, 294, 438, 16});
    loginCheck_ = placed(new QCheckBox(this), "chklogon", nullptr, {9, 315, 18, 18});
    loginCheck_->setAccessibleName(QStringLiteral("Viewers must log in"));
    auto* loginCaption =
        label(this, "Label7",
              QStringLiteral("These images will be stored in a secure area on my web site "
                             "and the viewer will be required to log in."),
              nullptr, {31, 316, 438, 32});
    matureCheck_ = placed(new QCheckBox(this), "chkmature", nullptr, {9, 353, 18, 18});
    matureCheck_->setAccessibleName(QStringLiteral("For mature viewers"));
    auto* matureCaption =
        label(this, "Label8", QStringLiteral("These images are for mature viewers."), nullptr,
              {31, 354, 438, 16});
    QFont warning = matureCaption->font();
    warning.setBold(true);
    warning.setUnderline(true);
    matureCaption->setFont(warning);
    // The captions are labels that know nothing of their boxes, so each pair is joined here; a new
    // check box needs its pair added to the list.
    for (auto [box, caption] :
         {std::pair{allowSaveCheck_, allowSaveCaption}, std::pair{loginCheck_, loginCaption},
          std::pair{matureCheck_, matureCaption}})
        tickByCaption(*box, *caption);
    progressBar_ = placed(new QProgressBar(this), "PB1", nullptr, {9, 380, 460, 6});
    progressBar_->setTextVisible(false);
    progressBar_->setValue(0);
    statusLine_ = label(this, "txtdata", QString(), "text", {9, 392, 460, 20});
    // The line is one row of 20 pixels: a long path in a message would otherwise wrap out of
    // sight.
    statusLine_->setWordWrap(false);
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Qt's tab order follows the order of creation, so Tab reaches Close before Create .KVF.
    closeButton_ = button(this, "Command3", QStringLiteral("Close"), {301, 420, 80, 24});
    createButton_ = button(this, "Command1", QStringLiteral("Create .KVF"), {389, 420, 80, 24});
    createButton_->setDefault(true);
}

void PackageCreationDialog::load() {
    applySkin(state_, *this, QStringLiteral("formcreatekvf.bmp"));
    const auto& main = *state_.mainWindow();
    const auto entry = main.folderList().text();
    const auto trimmed = entry.trimmed();
    // Such an entry names no folder below the listed one, so the listed path alone is used. With
    // the path "/pics/", the entry "cats" gives "/pics/cats/" and ".." gives "/pics/".
    const bool noFolderEntry =
        trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..");
    // The entry goes in untrimmed, unlike in the test above, because blanks can be part of a
    // folder's name.
    sourceFolderBox_->setText(noFolderEntry
                                  ? main.pathLabel().caption()
                                  : main.pathLabel().caption() + entry + QLatin1Char('/'));
    centreOnScreen(*this);
}

// The user picks any file in the wanted folder, and only the folder part of the answer is taken.
// Cancelling leaves the box as it was.
void PackageCreationDialog::onBrowseClicked() {
    // Opens on the folder the box names, where the user is about to look.
    const auto chosen = state_.platform().fileDialogs->open(this, QStringLiteral("Open picture"),
                                                            sourceFolderBox_->text().trimmed(),
                                                            QStringLiteral("All Files|*.*"));
    if (!chosen)
        return;
    const auto name = chosen->trimmed();
    const auto slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return; // no folder in it to take
    // Keeps the "/": "/pics/a.gif" gives "/pics/". Without it sourcePattern would read "/pics" as
    // the files of "/" whose names begin with "pics".
    sourceFolderBox_->setText(name.left(slash + 1));
}

// Each return before BusyRun leaves the dialog ready for another try, its boxes unchanged but for
// the "/" that may have been added to the picture address.
void PackageCreationDialog::onCreateClicked() {
    // packageRecord puts the file name straight after this text: without the closing "/",
    // "site/pics" and "a.gif" would join as "site/picsa.gif". The box is updated too, so the user
    // sees the address that is used.
    const auto webUrl = withClosingSlash(pictureAddressBox_->text());
    pictureAddressBox_->setText(webUrl);
    // Opens on the folder being packaged (the listed one unless the user chose
    // another), not the program's.
    const auto chosen = state_.platform().fileDialogs->save(this, QStringLiteral("Save package"),
                                                            sourceFolderBox_->text().trimmed(),
                                                            QStringLiteral("Kelvaro File|*.kvf*"));
    if (!chosen)
        return;
    const auto name = chosen->trimmed();
    // The dialog answers a name of blanks with the folder and the blanks: what
    // names the file is the part after the last "/".
    if (name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).isEmpty()) {
        // This has to be caught before kvfSaveName, which would turn an empty name into ".kvf" and
        // hide that none was given.
        state_.platform().messages->show(this, QStringLiteral("a file name is required."),
                                         Buttons::ok);
        return;
    }
    // The package's name is settled only now: it is the one checked before writing.
    const auto target = QString::fromStdString(kvfSaveName(name.toStdString()));
    // For a typed "trip.2" the file at stake is "trip_2.kvf", a name the save dialog has not seen.
    if (!confirmSaveTarget(*state_.platform().messages, this, target, state_.ownFiles()))
        return;
    // Held until the method returns, so it spans the run and the setting of the final status text.
    const BusyRun busy(*createButton_, *closeButton_);
    statusLine_->setText(QStringLiteral("processing files..."));
    // Paints at once; a changed text alone would wait for the event loop, which gets its turn only
    // after this method returns.
    statusLine_->repaint();

    const auto sourceText = sourceFolderBox_->text();
    // The values follow the order of PackageSource's fields. The three check boxes are bools side
    // by side (allowSave, loginRequired, mature), so swapping two of them would still compile.
    const PackageSource source{sourceText.toStdString(),
                               webUrl.toStdString(),
                               homeAddressBox_->text().toStdString(),
                               defaultDescriptionBox_->text().toStdString(),
                               allowSaveCheck_->isChecked(),
                               loginCheck_->isChecked(),
                               matureCheck_->isChecked(),
                               packageCreator()};
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // Captures by reference, which is sound because createPackage calls it only while it runs. For
    // 1000 files taken in 200 ms it is called 1001 times but paints about five times: at 0,
    // roughly every 50 ms, and at 1000.
    const auto progress = [&](std::size_t taken, std::size_t total) {
        if (taken != 0 && taken != total && sinceRepaint.elapsed() < kRepaintIntervalMs)
            return;
        sinceRepaint.restart();
        showProgress(taken, total);
    };
    const auto run = createPackage(source, state_.store(), toFsPath(target), progress);
    if (!run) {
        // cannotRead comes from the listing, so the message names the source folder; otherwise the
        // writing failed and it names the target.
        statusLine_->setText(
            run.failure().is(FileFailure::cannotRead)
                ? QStringLiteral("The folder %1 cannot be read; no .KVF was made.").arg(sourceText)
                : QStringLiteral("%1 could not be written; no .KVF was made.").arg(target));
    } else if (run->files == 0) {
        statusLine_->setText(
            QStringLiteral("No files were found in %1; no .KVF was made.").arg(sourceText));
    } else {
        // The last progress call has taken equal to total and is not held back, so the line
        // already shows the full count: for 12 files it ends as "Processing 12 files. - complete."
        statusLine_->setText(statusLine_->text() + QStringLiteral(" - complete."));
    }
}

void PackageCreationDialog::keyPressEvent(QKeyEvent* event) {
    // No button is bound to Esc: it must not close the dialog and throw away what
    // was typed. Close and the close box do that.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // Other keys keep their usual meaning; Enter, for one, presses the default button.
    QDialog::keyPressEvent(event);
}

void PackageCreationDialog::showProgress(std::size_t taken, std::size_t total) {
    // A maximum of 0 would turn the bar into a busy indicator, but createPackage returns before
    // its first report when there are no files, so total is at least 1. QProgressBar counts in
    // int, hence the casts.
    progressBar_->setMaximum(static_cast<int>(total));
    progressBar_->setValue(static_cast<int>(taken));
    progressBar_->repaint();
    if (taken == 0)
        return; // the status line still says the folder is being listed
    // Counts the files taken, pictures or not, so it can exceed the number of records written.
    statusLine_->setText(QStringLiteral("Processing %1 files.").arg(taken));
    statusLine_->repaint();
}

void showPackageCreation(AppState& state) {
    for (auto* open :
         state.mainWindow()->findChildren<PackageCreationDialog*>(Qt::FindDirectChildrenOnly)) {
        // A dialog just closed remains a child until its deferred deletion; it is passed over, and
        // a new one is made.
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* dialog = new PackageCreationDialog(state); // owned by the main window, deleted on close
    dialog->load();
    // Returns at once, as the dialog is not modal: the menu item can be chosen again while it is
    // open, which the loop above answers by raising it.
    dialog->show();
    dialog->activateWindow();
}

void connectPackageCreation(AppState& state) {
    // The main window as context ends the connection when it is destroyed. The lambda holds state
    // by reference, so state must live as long as the connection; a second call would connect the
    // menu item twice.
    QObject::connect(&state.mainWindow()->menuItem(MenuItem::createPackage), &QAction::triggered,
                     state.mainWindow(), [&state] { showPackageCreation(state); });
}

} // namespace kelvaro
