#pragma once
// The upper half of the main window: the drive list, the path label, the folder
// list and the file list, driving each other through their events.

#include "platform/directory.h"
#include "platform/folderwatcher.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvaro {

class MainWindow;
class AppState;
struct PictureFile;

class FolderBrowser : public QObject {
    Q_OBJECT
public:
    FolderBrowser(AppState& state, MainWindow& window);

    // Event handlers.
    void onDriveChosen();
    void onPathChanged();
    void onFolderPicked();
    void openPickedFolder();
    // The Image menu's "Show all picture types": widens or narrows the file list.
    void onShowAllTypesToggled(bool on);

    // Opens the picture, package or folder named on the command line; a file it
    // does not open gets a message saying why.
    void openFromCommandLine(const QString& path);
    // Opens what was dropped onto the main window: a folder is listed, a picture
    // or package opened as the command line would.
    void openDropped(const QString& path);

    // Refills the file list from `folder` (the pictures and packages of the folder,
    // sorted), or with kNoneEntry alone when there are none. Gives false when the
    // folder cannot be read.
    bool fillFileList(const QString& folder);

    // Refills the file list after a file of `folder` changed, then selects `name`
    // when it is listed, else the first entry; an empty folder selects nothing.
    void refillFileList(const QString& folder, const QString& name);

    // Lists the folder of `file` with `file` selected, unless it is already the
    // file list's selection.
    void listFolderOf(const PictureFile& file);

    // Lists the listed folder's files as they are now: files that came are added,
    // those that went dropped; the selection and the picture on screen stay.
    // Runs when the folder changes on disk, on F5, and on a click on the folder
    // list's entry already previewed.
    void refreshFileList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectDriveOf(const QString& folder);
    // Lists the folder of the file at `path` with the file selected when listed.
    void showNamedFile(const QString& path);
    FileNameFilter listedFiles() const;
    void goUp();

    AppState& state_;
    MainWindow& w_;
    FolderWatcher listedFolder_;
    QString previewedFolder_;
    // The pictures of the folder just read for the folder list, while its "." is
    // being previewed.
    struct FolderRead {
        QString folder;
        QStringList files;
    };
    std::optional<FolderRead> justRead_;
    bool foldersListed_ = false;
    // The file named on the command line while its folder is being opened, and
    // whether the folder's preview picked it.
    std::optional<QString> namedFile_;
    bool namedFilePicked_ = false;
};

} // namespace kelvaro
