/*
 * Navigates folders by letting one widget's change set off the next. A new caption in the path
 * label makes onPathChanged fill the folder list and, after the first listing, select "."; that
 * selection makes onFolderPicked fill the file list and select a picture in it. Moving to another
 * folder therefore only takes setting the caption. The handlers run inside those setter calls,
 * which is why justRead_ and namedFile_ are set just before a call and cleared right after it.
 */
#include "browse/folderbrowser.h"

#include "core/browserules.h"
#include "platform/directory.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturetypes.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <utility>

namespace kelvaro {

FolderBrowser::FolderBrowser(AppState& state, MainWindow& window)
    : QObject(&window), state_(state), w_(window) {
    connect(&w_.driveList(), &QComboBox::activated, this, [this] { onDriveChosen(); });
    connect(&w_.pathLabel(), &Label::change, this, &FolderBrowser::onPathChanged);
    connect(&w_.folderList(), &ListBox::click, this, &FolderBrowser::onFolderPicked);
    connect(&w_.folderList(), &ListBox::dblClick, this, &FolderBrowser::openPickedFolder);
    connect(&w_, &MainWindow::pathDropped, this, &FolderBrowser::openDropped);
    w_.fileList().setDragPaths([this](const QString& entry) {
        return entry == kNoneEntry ? QString() : w_.folderText() + entry;
    });
    w_.folderList().installEventFilter(this);
    // Set before the signal is connected, so that restoring the stored choice neither saves it
    // again nor refills the list.
    w_.menuItem(MenuItem::allTypes).setChecked(state_.showAllTypes());
    connect(&w_.menuItem(MenuItem::allTypes), &QAction::toggled, this,
            &FolderBrowser::onShowAllTypesToggled);
    connect(&listedFolder_, &FolderWatcher::changed, this, &FolderBrowser::refreshFileList);
    connect(&state_, &AppState::slideshowChanged, this, [this](SlideShowKind kind, bool on) {
        // Catches up on changes that refreshFileList skipped during the show; slideshowOn must
        // already report the show as over here.
        if (kind == SlideShowKind::folder && !on)
            refreshFileList();
    });
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), &w_);
    connect(refresh, &QShortcut::activated, this, &FolderBrowser::refreshFileList);
}

void FolderBrowser::onShowAllTypesToggled(bool on) {
    state_.setShowAllTypes(on);
    saveShowAllPictureTypes(on);
    // Read before the refill replaces the entries, so that the same file can be selected again.
    const auto shown = w_.fileList().text();
    if (!w_.folderList().text().isEmpty())
        refillFileList(w_.folderText(), shown);
}

FileNameFilter FolderBrowser::listedFiles() const {
    return state_.showAllTypes() ? &isReadablePictureName : &isListedName;
}

// Keys people expect of a folder list: Enter goes into the selected folder, as a
// double click does, and Backspace goes up one level.
bool FolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &w_.folderList() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad arrives with KeypadModifier set; with Ctrl, Shift or Alt the
        // key is left to the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                openPickedFolder();
                return true;
            }
            if (key->key() == Qt::Key_Backspace) {
                goUp();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void FolderBrowser::onDriveChosen() {
    w_.pathLabel().setCaption(w_.driveList().currentText());
}

void FolderBrowser::onPathChanged() {
    const auto folder = w_.pathLabel().caption();
    QStringList entries{QStringLiteral(".")};
    if (!isRootFolder(folder.toStdString()))
        entries.append(QStringLiteral(".."));
    // One read of the folder serves both lists: its pictures are kept for the preview
    // of "." that follows at once.
    auto found = searchDirectory(folder, Listing::foldersAndFiles, listedFiles());
    // After a failure the folder list keeps what was added before it; nothing is selected.
    if (found)
        entries.append(std::move(found.value().folders));
    w_.folderList().setItems(entries);
    if (!found) {
        const auto& failure = found.failure();
        state_.platform().messages->show(
            &w_,
            failure.is(FileFailure::cannotRead)
                ? QStringLiteral("There was a problem processing this image, folder or drive.")
                : QStringLiteral("You received error %1 in filepath_change.").arg(failure.number));
        return;
    }
    // The first folder read successfully is listed without a selection, so no picture is loaded
    // for it; a failed read returns above and does not count as the first.
    if (!foldersListed_) {
        foldersListed_ = true;
        return;
    }
    // The key has to equal what folderText() gives for ".", as fillFileList compares the two: for
    // "/pics/" it is "/pics/./". Otherwise the folder is read a second time.
    justRead_ = {folder + QStringLiteral("./"), std::move(found.value().files)};
    w_.folderList().setText(w_.folderList().list(0));
    // Still filled when onFolderPicked took the folder as already previewed; dropped so that no
    // later preview gets these old names.
    justRead_.reset();
}

bool FolderBrowser::fillFileList(const QString& folder) {
    QStringList files;
    bool read = true;
    if (justRead_ && justRead_->folder == folder) {
        files = std::move(justRead_->files);
        justRead_.reset();
    } else if (auto found = searchDirectory(folder, Listing::files, listedFiles())) {
        files = std::move(found.value().files);
    } else {
        read = false;
    }
    // The list is never left empty, so callers can test list(0) against kNoneEntry, after a failed
    // read too.
    w_.fileList().setItems(files.isEmpty() ? QStringList{kNoneEntry} : std::move(files));
    listedFolder_.watch(read ? folder : QString());
    return read;
}

void FolderBrowser::refreshFileList() {
    // A show steps through the list by position: it is refreshed once the show ends.
    if (state_.slideshowOn(SlideShowKind::folder) || w_.folderList().text().isEmpty() ||
        w_.folderList().text() == QLatin1String(".."))
        return;
    auto found = searchDirectory(w_.folderText(), Listing::files, listedFiles());
    // A folder that can no longer be read keeps what it listed; picking from it
    // says what happened.
    if (!found)
        return;
    auto& files = found.value().files;
    w_.fileList().updateItems(files.isEmpty() ? QStringList{kNoneEntry} : std::move(files));
}

void FolderBrowser::refillFileList(const QString& folder, const QString& name) {
    auto& list = w_.fileList();
    // The result can be ignored: a failed read leaves kNoneEntry, which the next check catches.
    fillFileList(folder);
    // Nothing selected: the image window keeps the picture it showed.
    if (list.list(0) == kNoneEntry)
        return;
    if (list.items().contains(name))
        list.setText(name);
    else
        list.setListIndex(0);
}

void FolderBrowser::onFolderPicked() {
    if (w_.folderList().text() == QLatin1String("..")) {
        w_.fileList().setItems({kNoneEntry});
        listedFolder_.watch(QString());
        // Forgotten so that going back to the former folder runs fillFileList, which also watches
        // it again; refreshFileList would not.
        previewedFolder_.clear();
        return;
    }
    const auto folder = w_.folderText();
    if (folder == previewedFolder_) {
        refreshFileList();
        return;
    }
    previewedFolder_ = folder;
    if (!fillFileList(folder)) {
        state_.platform().messages->show(
            &w_, QStringLiteral("There was a problem processing this image, folder or drive."));
        return;
    }
    // Opening a named file previews its folder with that file picked, so that the
    // folder's first entry is neither loaded nor reported on the way.
    if (namedFile_) {
        w_.fileList().setText(*namedFile_);
        // A name that is not listed leaves the selection empty, and the first entry is picked
        // below instead.
        namedFilePicked_ = !w_.fileList().text().isEmpty();
        if (namedFilePicked_)
            return;
    }
    if (const auto first = w_.fileList().list(0); first != kNoneEntry)
        w_.fileList().setText(first);
}

void FolderBrowser::openPickedFolder() {
    const auto entry = w_.folderList().text().trimmed();
    if (entry.isEmpty())
        return;
    if (entry != QLatin1String(".") && entry != QLatin1String("..")) {
        // Joins plain text, so the caption must end in a slash: "/pics/" and "trip" give
        // "/pics/trip/".
        w_.pathLabel().setCaption(w_.pathLabel().caption() + entry + QLatin1Char('/'));
        return;
    }
    if (entry == QLatin1String(".."))
        goUp();
}

void FolderBrowser::goUp() {
    if (const auto up = parentFolder(w_.pathLabel().caption().toStdString()))
        w_.pathLabel().setCaption(QString::fromStdString(*up));
}

// Picks the drive whose root is the longest prefix of the folder. With "/" and "/media/usb/"
// listed, "/media/usb/a/" matches both, and the second wins with 11 characters against 1.
void FolderBrowser::selectDriveOf(const QString& folder) {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < w_.driveList().count(); ++i) {
        const auto root = w_.driveList().itemText(i);
        if (folder.startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // A drive already chosen is left alone, so the path label does not jump to its root.
    if (best >= 0 && best != w_.driveList().currentIndex()) {
        w_.driveList().setCurrentIndex(best);
        // QComboBox::activated reports only the user's choices, not setCurrentIndex, so the
        // handler is called by hand.
        onDriveChosen();
    }
}

void FolderBrowser::openDropped(const QString& path) {
    const QFileInfo dropped(path);
    if (!dropped.isDir()) {
        openFromCommandLine(path);
        return;
    }
    auto folder = dropped.absoluteFilePath();
    // absoluteFilePath gives "/media/usb" without the slash that the drive roots and the joining
    // of entries rely on.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Comes before the caption is set, because a change of drive puts that drive's root into the
    // path label.
    selectDriveOf(folder);
    w_.pathLabel().setCaption(folder);
}

void FolderBrowser::listFolderOf(const PictureFile& file) {
    if (w_.selectedFilePath() == file.path())
        return;
    showNamedFile(file.plainFolder() + file.name);
}

void FolderBrowser::openFromCommandLine(const QString& path) {
    const QFileInfo named(path);
    if (named.isDir()) {
        openDropped(path);
        return;
    }
    // Checked before any list changes, so a refused file leaves the browser where it was.
    if (const auto refusal = refusalOf(named.absoluteFilePath(), state_.showAllTypes())) {
        state_.platform().messages->show(&w_, *refusal);
        return;
    }
    showNamedFile(named.absoluteFilePath());
}

void FolderBrowser::showNamedFile(const QString& path) {
    // File names keep their case; only the ending is compared without it.
    const auto absolute = QFileInfo(path).absoluteFilePath();
    const auto file = splitCommandLine(absolute.toStdString());
    if (!file)
        return;
    const auto folder = QString::fromStdString(file->folder);
    selectDriveOf(folder);
    const auto name = QString::fromStdString(file->name);
    // Set only after selectDriveOf, whose listing of the drive's root could otherwise pick a file
    // of the same name there.
    namedFile_ = name;
    namedFilePicked_ = false;
    w_.pathLabel().setCaption(folder);
    // Needed when the caption led to the very first listing, which selects nothing: this starts
    // the preview.
    w_.folderList().setText(QStringLiteral("."));
    namedFile_.reset();
    // Reached with the flag false when the folder was already previewed, as onFolderPicked then
    // only refreshes the list and does not look at namedFile_.
    if (!std::exchange(namedFilePicked_, false))
        w_.fileList().setText(name);
}

} // namespace kelvaro
