#pragma once
// What a selection in the file list does: shows the picture in the image window
// sized to it, or has a package's pictures listed; then shows the picture's
// description in the info label. Also the info label's and the picture's clicks.

#include "ui/currentpicture.h"
#include "ui/listreadahead.h"
#include "ui/playlist.h"

#include <QObject>
#include <QString>
#include <optional>

namespace kelvaro {

class MainWindow;
class AppState;
class FolderBrowser;

class FileSelection : public QObject, public Playlist {
    Q_OBJECT
public:
    // `browser` fills the file list this selection picks from.
    FileSelection(AppState& state, MainWindow& window, FolderBrowser& browser);

    void onFilePicked();

    // The file list as a folder show plays it.
    int entryCount() const override;
    int pickedEntry() const override;
    QString entryText(int entry) const override;
    void pickEntry(int entry) override;
    void openFullScreenView();
    void onInfoLabelClicked();

    // Decodes the picture likely to be selected next while this one is shown.
    ListReadAhead& readAhead() { return readAhead_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What picking the file list's `entry` does: shows the picture, or lists the
    // package, and its description.
    void pick(const QString& entry);
    // Says why the picked file is not shown: in a message, or during a show in
    // the info label.
    void showRefusal(const QString& text);
    void showDescription(const PictureFile& file);
    // Hides the package list and forgets the package, with its login and the
    // password given for it.
    void closePackage();

    AppState& state_;
    MainWindow& w_;
    FolderBrowser& browser_;
    ListReadAhead readAhead_;
    // The file this list picked last.
    std::optional<PictureFile> chosen_;
};

} // namespace kelvaro
