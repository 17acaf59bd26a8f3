#include "browse/fileselection.h"

#include "browse/folderbrowser.h"
#include "core/browserules.h"
#include "platform/busycursor.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturetypes.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/externalprograms.h"
#include "ui/fullscreenwindow.h"
#include "ui/mainwindow.h"
#include "ui/picturefailure.h"

#include <QAction>
#include <QKeyEvent>

namespace kelvaro {

FileSelection::FileSelection(AppState& state, MainWindow& window, FolderBrowser& browser)
    : QObject(&window), state_(state), w_(window), browser_(browser),
      readAhead_(
          state, window.fileList(),
          [this](int row) {
              const auto name = w_.fileList().list(row);
              if (name == kNoneEntry || isPackageName(name.toStdString()))
                  return QString();
              return w_.folderText() + name;
          },
          [this] { return state_.slideshowOn(SlideShowKind::folder); }) {
    connect(&w_.fileList(), &ListBox::click, this, &FileSelection::onFilePicked);
    // A list filled anew has nothing picked: the picture picked from it before
    // stays on screen, but no command acts on it any more, and a package picked
    // from it is closed.
    connect(w_.fileList().model(), &QAbstractItemModel::modelReset, this, [this] {
        if (chosen_ && state_.current().file() == chosen_)
            state_.current().choose(std::nullopt);
        chosen_.reset();
        closePackage();
    });
    connect(&w_.infoLabel(), &Label::click, this, &FileSelection::onInfoLabelClicked);
    connect(&w_.menuItem(MenuItem::describe), &QAction::triggered, this,
            &FileSelection::onInfoLabelClicked);
    w_.fileList().installEventFilter(this);
}

// Enter on a picture in the file list opens the full-screen view, as a click on
// the picture does.
bool FileSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &w_.fileList() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto entry = w_.fileList().text();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !entry.isEmpty() &&
            entry != kNoneEntry && !isPackageName(entry.toStdString())) {
            openFullScreenView();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FileSelection::onFilePicked() {
    pick(w_.fileList().text());
}

int FileSelection::entryCount() const {
    return w_.fileList().listCount();
}

int FileSelection::pickedEntry() const {
    return w_.fileList().listIndex();
}

QString FileSelection::entryText(int entry) const {
    return w_.fileList().list(entry);
}

void FileSelection::pickEntry(int entry) {
    w_.fileList().selectQuietly(entry);
    pick(w_.fileList().list(entry));
}

void FileSelection::pick(const QString& entry) {
    const BusyCursor busy;
    // Whatever this pick shows, a picture still being decoded for an earlier one
    // is not wanted any more.
    readAhead_.dropPending();
    if (state_.fullScreenWindow() && state_.fullScreenWindow()->captionLabel().isVisible())
        state_.fullScreenWindow()->captionLabel().hide();
    w_.infoLabel().setCaption(QString());
    w_.infoLabel().setToolTip(QString());
    closePackage();

    if (entry.isEmpty() || entry == kNoneEntry) {
        state_.current().choose(std::nullopt);
        return;
    }
    const PictureFile file{w_.folderText(), entry};
    state_.current().choose(file);
    chosen_ = file;
    readAhead_.selected();
    if (isPackageName(entry.toStdString())) {
        if (!state_.slideshowOn(SlideShowKind::folder) && !state_.fullScreenOn()) {
            state_.requestPackageList(file.path());
            // A package that could not be read was reported: no description follows.
            if (!state_.packageOpen())
                return;
        } else {
            showRefusal(entry + QStringLiteral(" not supported in slide show."));
        }
    } else {
        // A name whose bytes are not UTF-8 is listed with stand-in characters and
        // cannot be opened by that name: say so rather than give a bare number.
        if (entry.contains(QChar::ReplacementCharacter)) {
            showRefusal(QStringLiteral("The name of this file is not valid UTF-8 text, so "
                                       "Kelvaro cannot open it.  Rename the file and try "
                                       "again."));
            return;
        }
        // A large picture is shown, and described, once it is decoded.
        readAhead_.show(file.path(), [this, file](const Status& shown) {
            if (!shown) {
                showRefusal(pictureFailureText(shown.failure(), file.name,
                                               QStringLiteral("filelist_click")));
                // The list follows the folder as it is now; a show steps on over it.
                if (shown.failure().is(FileFailure::fileNotFound) &&
                    !state_.slideshowOn(SlideShowKind::folder))
                    browser_.refreshFileList();
                return;
            }
            showDescription(file);
            if (const auto note = shownPictureNote(state_.current()); !note.isEmpty())
                w_.infoLabel().setCaption(note);
        });
        return;
    }
    showDescription(file);
}

void FileSelection::closePackage() {
    state_.setMatureAllowed(false);
    state_.forgetPackage();
    w_.showPackageList(false);
}

void FileSelection::showDescription(const PictureFile& file) {
    state_.current().setDescription(state_.findDescription(file.name, file.folder));
}

void FileSelection::showRefusal(const QString& text) {
    // A running show is not held up, and no box stands over the full-screen view:
    // the text goes into the info label, which the view's label repeats.
    if (state_.slideshowOn(SlideShowKind::folder) || state_.fullScreenOn()) {
        w_.infoLabel().setCaption(text);
        if (state_.fullScreenWindow())
            state_.fullScreenWindow()->captionLabel().show();
    } else {
        state_.platform().messages->show(&w_, text);
    }
}

void FileSelection::openFullScreenView() {
    if (state_.fullScreenOn() || !state_.fullScreenWindow())
        return;
    state_.fullScreenWindow()->openView(w_);
}

void FileSelection::onInfoLabelClicked() {
    if (w_.fileList().listCount() == 0 || w_.fileList().list(0) == kNoneEntry ||
        !state_.current().file()) {
        w_.infoLabel().setCaption(QStringLiteral("you must choose an image first."));
        return;
    }
    if (!state_.packageOpen()) {
        state_.requestDescribe();
        return;
    }
    if (state_.options().browser.isEmpty()) {
        state_.platform().messages->show(
            &w_, QStringLiteral(
                     "No Default Internet Browser found. Please go into Options and set one."));
        return;
    }
    // Only a web address is handed to the browser, and as one argument, so a
    // package cannot pass options or commands to it.
    const auto home = state_.package().home.trimmed();
    if (!home.isEmpty() && isWebAddress(home))
        startProgram(state_, state_.options().browser, {home});
}

} // namespace kelvaro
