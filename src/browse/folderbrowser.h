#pragma once
// The upper half of the main window: the drive list, the path label, the folder
// list and the file list, driving each other through their events.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvaro {

class frmcontrols;
struct Module1;

class FolderBrowser : public QObject {
    Q_OBJECT
public:
    FolderBrowser(Module1& module, frmcontrols& window);

    // Event handlers.
    void Drive1_change();
    void filepath_change();
    void dirlist_click();
    void dirlist_dblclick();

    // Opens the picture or package named on the command line.
    void openfromcommandline(const QString& path);

    // Refills the file list from `folder` (the pictures and packages of the folder,
    // sorted). Gives false when the folder cannot be read.
    bool fillFileList(const QString& folder);

    // The folder text for which the file list was last filled.
    const QString& lastPreview() const { return last_preview; }

private:
    void selectDriveOf(const QString& folder);

    Module1& m_;
    frmcontrols& w_;
    QString last_preview;
    // The pictures of the folder just read for the folder list, while its "." is
    // being previewed.
    struct FolderRead {
        QString folder;
        QStringList files;
    };
    std::optional<FolderRead> justRead_;
    bool folders_listed = false;
};

} // namespace kelvaro
