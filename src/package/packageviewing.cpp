#include "package/packageviewing.h"

#include "package/logindialog.h"
#include "package/packageloader.h"
#include "package/saveimage.h"
#include "platform/busycursor.h"
#include "platform/failures.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QPointer>

namespace kelvaro {

PackageViewer::PackageViewer(AppState& state)
    : QObject(state.mainWindow()), state_(state), loader_(state) {
    auto& window = *state.mainWindow();
    connect(&window.packageList(), &ListBox::click, this, &PackageViewer::onPackageEntryPicked);
    // A new selection ends the opening of the package: a login asked for it
    // must not go to the next one, nor a picture still coming for it show.
    connect(&state_.current(), &CurrentPicture::fileChosen, this, [this] {
        if (login_)
            login_->close();
        loader_.dropFetch();
    });
    connect(&loader_, &PackageLoader::loginNeeded, this, &PackageViewer::showLogin);
    connect(&window.menuItem(MenuItem::savePackagePicture), &QAction::triggered, this,
            [this] { savePackagePicture(state_); });
}

void PackageViewer::onPackageEntryPicked() {
    if (!state_.packageOpen())
        return;
    state_.current().dropPick();
    const BusyCursor busy;
    loader_.load(openPackage());
}

// The package listed: the file picked last.
QString PackageViewer::openPackage() const {
    return state_.current().file().value_or(PictureFile{}).path();
}

// A failure to read the package is reported as the file list reports its
// failures.
void PackageViewer::listPackage(const QString& path) {
    const auto listed = loader_.load(path);
    if (listed)
        return;
    auto& messages = *state_.platform().messages;
    const auto& failure = listed.failure();
    if (failure.is(PictureFailure::notAPicture))
        messages.show(state_.mainWindow(), QStringLiteral("There was an error with this image. It "
                                                          "will not be displayed."));
    else if (failure.is(PictureFailure::loaderFailed))
        messages.show(state_.mainWindow(), QStringLiteral("This image cannot be viewed."));
    else
        messages.show(state_.mainWindow(),
                      QStringLiteral("Error: %1 at filelist_click").arg(failure.number));
}

void PackageViewer::fetchAgain() {
    const auto loaded = loader_.load(openPackage());
    if (!loaded)
        state_.platform().messages->show(
            state_.messageParent(),
            QStringLiteral("error %1 in loadkvf").arg(loaded.failure().number));
}

void PackageViewer::showLogin() {
    if (!login_) {
        login_ = new LoginDialog(state_, state_.mainWindow());
        connect(login_, &LoginDialog::loginGiven, this, &PackageViewer::fetchAgain);
    }
    login_->ask();
}

} // namespace kelvaro
