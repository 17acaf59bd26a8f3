#include "package/saveimage.h"

#include "package/packageloader.h"
#include "package/packageview.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/savetarget.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvaro {

namespace {

const QString kNoDownload =
    QStringLiteral("There is no downloaded image to save. Click the image again, then save it.");

// The folder the user is looking at: the listed one, or their Pictures folder
// when none is (or it is gone). Never the program's own folder by default.
QString startFolder(const MainWindow& window) {
    if (const auto listed = window.currentFolder();
        !window.pathLabel().caption().isEmpty() && QFileInfo(listed).isDir())
        return listed;
    auto pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QFileInfo(pictures).isDir())
        pictures = QDir::homePath();
    return pictures.endsWith(QLatin1Char('/')) ? pictures : pictures + QLatin1Char('/');
}

} // namespace

void savePackagePicture(AppState& state) {
    auto& window = *state.mainWindow();
    if (window.packageList().text().isEmpty() || !state.packageOpen()) {
        window.infoLabel().setCaption(
            QStringLiteral("You must be in a .KVF with image selected to save."));
        return;
    }
    if (!state.package().allowSave) {
        window.infoLabel().setCaption(QStringLiteral("This .KVF is locked from saving images."));
        return;
    }
    // Nothing to save: say so before the user picks a name for it.
    const auto download = downloadFile(state);
    if (!QFileInfo::exists(download)) {
        window.infoLabel().setCaption(kNoDownload);
        return;
    }
    // The picture's own type names its ending; the address's ending may be anything.
    const auto name =
        suggestedSaveName(window.packageList().text(),
                          pictureExtension(download).value_or(state.package().extension));
    const auto chosen =
        chooseSaveTarget(*state.platform().fileDialogs, *state.platform().messages, &window,
                         {QStringLiteral("Save picture"), startFolder(window) + name,
                          QStringLiteral("All Files |*.*"), state.ownFiles()});
    if (!chosen || chosen->isEmpty())
        return;
    if (!QFileInfo::exists(download)) {
        window.infoLabel().setCaption(kNoDownload);
        return;
    }
    if (!moveReplacing(toFsPath(download), toFsPath(*chosen))) {
        window.infoLabel().setCaption(QStringLiteral("The image could not be saved as ") + *chosen +
                                      QLatin1Char('.'));
        return;
    }
    window.infoLabel().setCaption(QStringLiteral("image saved."));
}

} // namespace kelvaro
