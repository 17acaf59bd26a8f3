/*
 * Builds the shared state and the windows, connects their signals, and runs the start-up sequence.
 * The constructor creates and wires the objects; start() then shows the splash, and loadWindows()
 * places the windows and reads the settings. The main window is shown only if that succeeded. From
 * then on control arrives through the connections made in the constructor and in
 * connectCommands().
 */
#include "app/application.h"

#include "app/commands.h"
#include "app/dialogfont.h"
#include "app/splashwindow.h"
#include "browse/fileselection.h"
#include "browse/folderbrowser.h"
#include "platform/label.h"
#include "platform/paths.h"
#include "platform/picturetypes.h"
#include "storage/leftovers.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"
#include "ui/pictureanimation.h"
#include "ui/settingsreader.h"
#include "ui/startplace.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QWindow>

namespace kelvaro {

// state_ is built from the member platform_, not from the moved-from parameter, so platform_ must
// stay declared before state_ in the class.
Application::Application(QString programFolder, Platform platform)
    : platform_(std::move(platform)), state_(std::move(programFolder), platform_) {
    useDialogFont();
    state_.setShowAllTypes(loadShowAllPictureTypes());
    main_ = std::make_unique<MainWindow>(state_);
    browser_ = new FolderBrowser(state_, *main_);
    selection_ = new FileSelection(state_, *main_, *browser_);
    image_ = std::make_unique<ImageWindow>(state_);
    fullscreen_ = std::make_unique<FullScreenWindow>(state_);
    splash_ = std::make_unique<SplashWindow>(state_);
    // The state receives plain pointers; the windows stay owned here and, being declared after
    // state_, are destroyed before it.
    state_.setWindows(main_.get(), image_.get(), fullscreen_.get());
    animation_ = std::make_unique<PictureAnimation>(state_);

    connect(main_.get(), &MainWindow::exitRequested, this,
            [this] { state_.platform().endProgram(); });
    connect(&main_->menuItem(MenuItem::about), &QAction::triggered, this, &Application::showAbout);
    connect(image_.get(), &ImageWindow::pictureClicked, selection_,
            &FileSelection::openFullScreenView);
    // Outside a show the full-screen view's keys step the file list it was opened from.
    connect(fullscreen_.get(), &FullScreenWindow::stepRequested, selection_, [this](ViewStep step) {
        // While a folder or search show runs, the keys leave the list alone; a negative
        // pickedEntry() means there is no entry to step from.
        if (!state_.slideshowOn(SlideShowKind::folder) &&
            !state_.slideshowOn(SlideShowKind::search) && selection_->pickedEntry() >= 0)
            stepPlaylist(*selection_, step);
    });
    // The full-screen view's label always says what the main window's info label says.
    connect(&main_->infoLabel(), &Label::change, fullscreen_.get(),
            [this] { fullscreen_->captionLabel().setCaption(main_->infoLabel().caption()); });
    connect(splash_.get(), &SplashWindow::unloaded, this, &Application::splashUnloaded);
    connectCommands(state_, *selection_, *browser_);
}

// Defined here because the header only forward-declares the window classes, and unique_ptr needs
// the complete types to delete them.
Application::~Application() = default;

bool Application::start(const QString& commandLine) {
    splash_->load();
    splash_->show();
    splash_->showStatus(QStringLiteral("loading categories..."));
    // The event loop is not running yet, so repaint() draws the status at once where a queued
    // update would wait until start-up was over.
    splash_->repaint();
    splash_->showStatus(QStringLiteral("loading forms..."));
    splash_->repaint();
    if (!loadWindows(commandLine))
        return false;
    main_->show();
    // Placed again now that the main window is shown; loadWindows() placed it beside a window that
    // was still hidden.
    image_->placeBeside(*main_);
    // Shown after it, the windows would stand above the splash where no window
    // manager keeps it on top, and a large picture would hide it.
    splash_->raise();
    splash_->showStatus(QStringLiteral("waiting for timer..."));
    splash_->startupFinished();
    return true;
}

bool Application::loadWindows(const QString& commandLine) {
    main_->load();
    main_->move(kMainWindowLeft, kMainWindowTop);
    main_->adjustSize();
    image_->load();
    // The image window belongs to the main window: the window manager keeps it
    // above that window (the main window itself hides it while minimised).
    main_->winId();
    // winId() makes Qt create the native window immediately. Before that windowHandle() can be
    // null, and the next line dereferences the image window's handle and needs the main window's
    // as the parent.
    image_->winId();
    image_->windowHandle()->setTransientParent(main_->windowHandle());
    image_->placeBeside(*main_);
    image_->show();
    main_->pathLabel().setCaption(main_->driveList().currentText());
    removeLeftoverTemporaries(
        {toFsPath(state_.programFolder()), toFsPath(state_.programFile(QStringLiteral("data")))});
    // The current options go in as the starting point, and an empty result ends the start-up: the
    // message is shown, false travels back through start(), and the program exits with code 1.
    const auto options = SettingsReader(state_.programFolder(), *state_.platform().messages)
                             .read(state_.options(), main_.get());
    if (!options) {
        state_.platform().messages->show(
            nullptr,
            QStringLiteral("Important files are missing from Kelvaro.  Please reinstall."));
        return false;
    }
    // The options are stored before a path from the command line is opened, so that opening it
    // finds the loaded settings in the state and not the initial ones.
    state_.setOptions(*options);
    if (!commandLine.isEmpty())
        browser_->openFromCommandLine(commandLine);
    // The two tool entries are only ever switched on here, each when its own file exists at
    // start-up; a tool added later appears after a restart.
    if (QFileInfo::exists(state_.toolFile(QStringLiteral("kv_html"))))
        main_->menuItem(MenuItem::html).setVisible(true);
    if (QFileInfo::exists(state_.toolFile(QStringLiteral("kv_thumb"))))
        main_->menuItem(MenuItem::thumbnails).setVisible(true);
    return true;
}

// The about box reuses the splash window, so its unloading arrives here as well. Enabling a window
// that is already enabled changes nothing.
void Application::splashUnloaded() {
    main_->setEnabled(true);
    image_->setEnabled(true);
}

void Application::showAbout() {
    splash_->load();
    splash_->show();
    splash_->activateWindow();
}

} // namespace kelvaro
