#pragma once
// The application: the shared state and the long-lived windows, and the start-up
// procedure `Main`.

#include "ui/appstate.h"

#include <QObject>
#include <memory>

namespace kelvaro {

class FileSelection;
class FolderBrowser;
class MainWindow;
class SplashWindow;
class FullScreenWindow;
class ImageWindow;
class PictureAnimation;

class Application : public QObject {
    Q_OBJECT
public:
    Application(QString programFolder, Platform platform);
    ~Application() override;

    // Runs the start-up steps; false when the program must end at once (its
    // settings file is missing).
    bool start(const QString& commandLine);

    AppState& state() { return state_; }
    MainWindow& mainWindow() { return *main_; }
    ImageWindow& imageWindow() { return *image_; }
    SplashWindow& splash() { return *splash_; }
    FullScreenWindow& fullScreen() { return *fullscreen_; }
    // The main window's lists: the folder browser and what a file pick does.
    FolderBrowser& browser() { return *browser_; }
    FileSelection& selection() { return *selection_; }
    PictureAnimation& animation() { return *animation_; }

private:
    bool loadWindows(const QString& commandLine);
    void splashUnloaded();
    void showAbout();

    Platform platform_;
    AppState state_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<ImageWindow> image_;
    std::unique_ptr<FullScreenWindow> fullscreen_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<PictureAnimation> animation_;
    FolderBrowser* browser_ = nullptr;   // owned by the main window
    FileSelection* selection_ = nullptr; // owned by the main window
};

} // namespace kelvaro
