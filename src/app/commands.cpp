/*
 * Wires the features together once at start-up. Each feature's own connect function takes the
 * state first; then three feature objects are made, and request signals of AppState are routed to
 * them, to the folder browser or to the search show. The sender of a request therefore never needs
 * to know who answers it. The state must already have its windows, since its main window serves as
 * a connection context here.
 */
#include "app/commands.h"

#include "app/outsidecommands.h"
#include "browse/folderbrowser.h"
#include "describe/describecommands.h"
#include "files/filecommands.h"
#include "options/optionscommands.h"
#include "package/packagecreationdialog.h"
#include "package/packageviewing.h"
#include "slideshow/slideshowcommands.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

namespace kelvaro {

void connectCommands(AppState& state, Playlist& files, FolderBrowser& browser) {
    connectOutsideCommands(state);
    connectPackageCreation(state);
    connectFileCommands(state);
    connectSlideShowCommands(state, files);

    // The features that answer other features' requests: children of the main
    // window, which lives as long as the program.
    auto* describe = new DescribeCommands(state);
    auto* packages = new PackageViewer(state);
    auto* options = new OptionsWindows(state);

    QObject::connect(&state, &AppState::describeRequested, describe,
                     &DescribeCommands::openDescribe);
    QObject::connect(&state, &AppState::packageListRequested, packages,
                     &PackageViewer::listPackage);
    QObject::connect(&state, &AppState::passwordPromptRequested, options,
                     &OptionsWindows::askMaturePassword);
    QObject::connect(&state, &AppState::packagePictureRequested, packages,
                     &PackageViewer::fetchAgain);
    QObject::connect(&state, &AppState::fileListRefillRequested, &browser,
                     &FolderBrowser::refillFileList);
    QObject::connect(&state, &AppState::fileListingRequested, &browser,
                     &FolderBrowser::listFolderOf);
    // With the main window as context, Qt drops this connection when that window is destroyed, so
    // the lambda cannot run afterwards. Unlike the folder show, it needs no playlist: the signal
    // carries the search's parts.
    QObject::connect(&state, &AppState::searchSlideshowRequested, state.mainWindow(),
                     [&state](const SlideShowParts& search) { startSearchShow(state, search); });
}

} // namespace kelvaro
