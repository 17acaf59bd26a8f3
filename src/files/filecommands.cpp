/*
 * Connects menu items and shortcuts of the main window to renaming, deleting and printing the
 * picture on screen. Each command first looks at the current picture's file and stops when there
 * is none. A delete asks, tries the trash or deletes for good, then requests a refill of the file
 * list for that folder. A print goes to the printer when one is available and into a PDF file
 * otherwise; both ways use the same page drawing and report in the window's info label.
 */
#include "files/filecommands.h"

#include "files/fileoperations.h"
#include "files/printlayout.h"
#include "files/renamedialog.h"
#include "platform/busycursor.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/savetarget.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QShortcut>

namespace kelvaro {

namespace {

// The picture near the top-left corner of the page: at its on-screen size, or
// smaller when that would run off the printable area.
PageDrawing pictureOnPage(const QPixmap& picture) {
    // The picture is captured by value, so the drawing stays usable after the caller's own pixmap
    // is gone.
    return [picture](QPainter& painter) {
        const auto* device = painter.device();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Size and resolution come from the device being painted on, so one drawing serves the
        // printer and the PDF alike.
        painter.drawPixmap(printedPictureArea(picture.size(), device->logicalDpiX(),
                                              device->logicalDpiY(),
                                              QSizeF(device->width(), device->height())),
                           picture, QRectF(picture.rect()));
    };
}

// The name of the picture on screen with ".pdf": a package picture by its list
// name, kept to a plain file name.
QString pdfName(const AppState& state) {
    // The file name loses only its last ending: "a.b.jpg" gives "a.b". Without a current file the
    // name is empty and the fallback below applies.
    QString name =
        state.packageOpen() && !state.mainWindow()->packageList().text().isEmpty()
            ? state.mainWindow()->packageList().text()
            : QFileInfo(state.current().file().value_or(PictureFile{}).name).completeBaseName();
    // Slashes go first, since one at the front would stop the loop below and leave the dots behind
    // it: "../-x" becomes "..-x", then "x", and is offered as "x.pdf".
    name.remove(QLatin1Char('/'));
    // A leading dot would make a hidden file, and a leading dash reads as an option on a command
    // line.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    // Reached with an empty name when there was none or when it held nothing but the characters
    // removed above.
    return (name.isEmpty() ? QStringLiteral("page") : name) + QStringLiteral(".pdf");
}

} // namespace

// The main window must already exist, with its menu items and file list, because all connections
// are made here.
FileCommands::FileCommands(AppState& state) : QObject(state.mainWindow()), state_(state) {
    auto& window = *state_.mainWindow();
    connect(&window.menuItem(MenuItem::rename), &QAction::triggered, this,
            &FileCommands::renamePicture);
    connect(&window.menuItem(MenuItem::remove), &QAction::triggered, this,
            [this] { deletePicture(false); });
    // Plain Delete works only while the file list itself has the focus, so the key keeps its usual
    // meaning in other controls.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), &window.fileList(), nullptr,
                                    nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deletePicture(false); });
    // Shift+Delete works wherever the focus is in the main window.
    auto* forGoodKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), &window, nullptr,
                                     nullptr, Qt::WindowShortcut);
    connect(forGoodKey, &QShortcut::activated, this, [this] { deletePicture(true); });
    connect(&window.menuItem(MenuItem::print), &QAction::triggered, this,
            &FileCommands::printPicture);
}

// Defined here because the header only declares RenameDialog, and the unique_ptr needs the
// complete type to delete it.
FileCommands::~FileCommands() = default;

void FileCommands::renamePicture() {
    if (!state_.current().file())
        return;
    // Closing the dialog only hides it, so a dialog that exists but is not visible is a finished
    // one and is replaced below.
    if (rename_ && rename_->isVisible()) {
        rename_->raise();
        return;
    }
    // The dialog of an earlier rename is closed and has left its handlers.
    rename_ = std::make_unique<RenameDialog>(state_);
    // Loading comes before showing: it fills in the name and disables the windows behind.
    rename_->load();
    rename_->show();
}

void FileCommands::deletePicture(bool forGood) {
    // A copy, so that path and folder stay those of the picture asked about, through the questions
    // and up to the refill.
    const auto picked = state_.current().file();
    if (!picked)
        return;
    auto& messages = *state_.platform().messages;
    auto* window = state_.mainWindow();
    // Joined without a separator, so this relies on the folder text ending in one.
    const auto path = picked->plainFolder() + picked->name;
    const auto question =
        forGood ? QStringLiteral("Are you sure you wish to delete %1 for good? It cannot be "
                                 "brought back from the trash.")
                      .arg(path)
                : QStringLiteral("Are you sure you wish to delete ") + path + QLatin1Char('?');
    if (messages.show(window, question, Buttons::yesNoDefaultNo) != Answer::yes)
        return;
    // The main window lists the picture's folder: the entry before it there is
    // shown once it is gone.
    const auto& listed = window->fileList().items();
    // Looked up before the file goes. With a, b, c listed, deleting b remembers a; for the first
    // entry, or a name not in the list, the remembered name is empty.
    const auto index = listed.indexOf(picked->name);
    const auto remembered = index > 0 ? listed.at(index - 1) : QString();
    // A photo manager's caption beside the picture goes with it.
    const auto sidecar = path + QStringLiteral(".xmp");

    // A missing or read-only file skips the trash and falls through to deleteFile, whose failure
    // gives the message. Without this test a read-only file could still be trashed, as moving it
    // needs only rights on its folder.
    if (!forGood && QFileInfo::exists(path) && !isReadOnly(toFsPath(path))) {
        if (auto& trash = *state_.platform().trash; trash.moveToTrash(path)) {
            if (QFileInfo::exists(sidecar))
                trash.moveToTrash(sidecar);
            state_.requestFileListRefill(picked->plainFolder(), remembered);
            return;
        }
        const auto answer = messages.show(
            window,
            QStringLiteral("%1 cannot be moved to the trash here. Delete it for good? It cannot "
                           "be brought back.")
                .arg(path),
            Buttons::yesNoDefaultNo);
        // The trash refused the file, so a second yes is needed before it is deleted beyond
        // recall.
        if (answer != Answer::yes)
            return;
    }
    const auto deleted = deleteFile(toFsPath(path));
    if (!deleted) {
        const auto& failure = deleted.failure();
        messages.show(
            window,
            failure.is(FileFailure::readOnly)
                ? QStringLiteral("This image is read-only.  Change attributes and try again.")
                : QStringLiteral("error %1 in image_delete_click ").arg(failure.number));
        return;
    }
    // The caption is touched only after the picture itself is gone, so a failed delete leaves the
    // two together.
    if (QFileInfo::exists(sidecar))
        deleteFile(toFsPath(sidecar));
    state_.requestFileListRefill(picked->plainFolder(), remembered);
}

void FileCommands::printPicture() {
    // A listed package with none of its pictures picked has nothing to print.
    const bool packagePicked =
        !state_.packageOpen() || !state_.mainWindow()->packageList().text().isEmpty();
    if (!state_.current().file() || !packagePicked) {
        state_.mainWindow()->infoLabel().setCaption(
            QStringLiteral("You must select an image first."));
        return;
    }
    if (!state_.platform().printer->available()) {
        printToPdf();
        return;
    }
    printOnPrinter();
}

void FileCommands::printToPdf() {
    auto& info = state_.mainWindow()->infoLabel();
    info.setCaption(QStringLiteral("No printer is installed: the page can be saved as a PDF."));
    const auto chosen = chooseSaveTarget(
        *state_.platform().fileDialogs, *state_.platform().messages, state_.mainWindow(),
        {QStringLiteral("Save page as PDF"), state_.mainWindow()->currentFolder() + pdfName(state_),
         QStringLiteral("PDF File|*.pdf"), state_.ownFiles()});
    // No target or an empty one ends the command before anything is written.
    if (!chosen || chosen->isEmpty())
        return;
    // Declared outside the block so that the result outlives the busy cursor, which ends with the
    // block and is gone before any message box opens.
    Status printed = succeeded();
    {
        info.setCaption(QStringLiteral("printing..."));
        // Printing holds up the event loop, so the label is refreshed now for "printing..." to be
        // seen.
        info.refresh();
        const BusyCursor busy;
        printed = printPageToPdf(*chosen, pictureOnPage(state_.current().picture()));
    }
    if (printed) {
        // The name alone: a whole path would not fit the label.
        info.setCaption(QStringLiteral("page saved as ") + QFileInfo(*chosen).fileName() +
                        QLatin1Char('.'));
        return;
    }
    info.setCaption(QStringLiteral("print failed."));
    state_.platform().messages->show(
        state_.mainWindow(), QStringLiteral("The page could not be saved as %1: %2.")
                                 .arg(*chosen, QString::fromStdString(printed.failure().message)));
}

void FileCommands::printOnPrinter() {
    const auto picture = state_.current().picture();
    // As in printToPdf, the block limits the busy cursor to the printing and the result is judged
    // after it.
    Status printed = succeeded();
    {
        state_.mainWindow()->infoLabel().setCaption(QStringLiteral("printing..."));
        state_.mainWindow()->infoLabel().refresh();
        const BusyCursor busy;
        printed = state_.platform().printer->printPage(pictureOnPage(picture));
    }
    if (printed) {
        state_.mainWindow()->infoLabel().setCaption(QStringLiteral("print complete."));
        return;
    }
    state_.mainWindow()->infoLabel().setCaption(QStringLiteral("print failed."));
    state_.platform().messages->show(state_.mainWindow(),
                                     QStringLiteral("The picture could not be printed: %1.")
                                         .arg(QString::fromStdString(printed.failure().message)));
}

// The constructor makes the main window the parent, which deletes the object, so no pointer is
// kept. Call this once per window: a second call would connect each menu command twice.
void connectFileCommands(AppState& state) {
    new FileCommands(state);
}

} // namespace kelvaro
