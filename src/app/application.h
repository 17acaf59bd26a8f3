#pragma once
// The application: the shared state and the long-lived windows, and the start-up
// procedure `Main`.

#include "ui/module1.h"

#include <QObject>
#include <memory>

namespace kelvaro {

class FileSelection;
class FolderBrowser;
class frmcontrols;
class frmSplash;
class frmfullscreen;
class imageform;

class Application : public QObject {
    Q_OBJECT
public:
    Application(QString programFolder, Platform platform);
    ~Application() override;

    // Runs the start-up steps; false when the program must end at once (its
    // settings file is missing).
    bool Main(const QString& commandLine);

    Module1& module() { return m_; }
    frmcontrols& mainWindow() { return *main_; }
    imageform& imageWindow() { return *image_; }
    frmSplash& splash() { return *splash_; }
    frmfullscreen& fullScreen() { return *fullscreen_; }
    // The main window's lists: the folder browser and what a file pick does.
    FolderBrowser& browser() { return *browser_; }
    FileSelection& selection() { return *selection_; }

private:
    bool mainLoad(const QString& commandLine);
    void splashUnloaded();
    void showAbout();

    Platform platform_;
    Module1 m_;
    std::unique_ptr<frmcontrols> main_;
    std::unique_ptr<imageform> image_;
    std::unique_ptr<frmfullscreen> fullscreen_;
    std::unique_ptr<frmSplash> splash_;
    FolderBrowser* browser_ = nullptr;   // owned by the main window
    FileSelection* selection_ = nullptr; // owned by the main window
};

} // namespace kelvaro
