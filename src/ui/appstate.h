#pragma once
// The shared state of the program: one object, owned by the application and
// handed to every window that needs it. Names follow the program's handlers.

#include "core/packagesession.h"
#include "platform/platform.h"
#include "storage/descriptionstore.h"

#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class QWidget;

namespace kelvaro {

class MainWindow;
class ImageWindow;
class FullScreenWindow;
class Label;
class ListBox;
struct AppState;

// What a slide show plays and where it reports: the folder show plays the main
// window's file list, the search show the search window's hits.
struct SlideShowParts {
    ListBox& source;         // the list played, entry by entry
    QTimer& timer;           // ticks once per picture
    Label& info;             // receives the show's messages
    QWidget& window;         // disabled while the show runs
    bool AppState::*running; // the show's flag in the shared state
};

struct AppState {
    AppState(QString programFolder, Platform& platform);
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Slide shows, the full-screen window and package viewing.
    bool fullscreen_on = false;
    bool slideshow_on = false;
    bool search_slideshow_on = false;
    bool kvf_mode = false;
    bool mature_ok = false;
    bool password_for_options = false;
    bool kvf_allowsave = false;
    // The file list shows every picture type this machine reads, not only its own
    // few (the user's choice, kept per user).
    bool show_all_types = false;
    QString kvf_home;
    QString kvf_login; // not empty once a login was given for the open package
    QString kvf_ext;
    // The login itself, held in memory only and used only while kvf_login is set.
    PackageLogin kvf_credentials;
    // Counts the picks in the file list, so a fetch that ends after the user moved
    // on can tell that its picture is no longer wanted.
    unsigned file_picks = 0;

    // The six settings, as loadsettings read them.
    QString opt_seconds;
    QString opt_firstimage;
    QString opt_loop;
    QString opt_password;
    QString opt_browser;
    QString opt_editor;

    // The skin colours, empty until the skin file sets them.
    QString skin_text;
    QString skin_formback;
    QString skin_formtext;
    QString skin_button;

    // Start-up.
    bool startup_done = false;
    int splash_ticks = 0;
    bool splash_timer_done = false;
    bool splash_done = false;

    // The folder holding the program and its own files (no trailing "/").
    QString programFolder;
    QString programFile(const QString& name) const;
    // The folder holding the program itself, its companion tools and its manual.
    // The same as programFolder unless the program keeps its own files in the
    // user's data folder because it cannot write beside itself.
    QString toolFolder;
    QString toolFile(const QString& name) const;
    DescriptionStore store() const;
    // What the program keeps in its folder for itself (settings file, description
    // store, skin folder, download file): no save the user starts may replace them.
    QStringList ownFiles() const;

    Platform& platform;
    QWidget* messageParent() const;

    // The long-lived windows.
    MainWindow* main = nullptr;
    ImageWindow* image = nullptr;
    FullScreenWindow* fullscreen = nullptr;

    // Reads the settings file into the six settings; false when it is missing.
    // A damaged file is reported and a copy of it kept beside it (see
    // damagedSettingsCopy); a password it does not yield stays locked.
    bool loadsettings();
    // Where a damaged settings file is copied before anything rewrites it.
    QString damagedSettingsCopy() const;
    void reportDamagedSettings(const QString& file, bool passwordLost);
    // The picture's stored description, "" when it has none.
    QString finddescription(const QString& fileName, const QString& folder) const;

    // Work of subsystems that the browser hands on to; each is set by the
    // subsystem that owns it when the windows are wired up.
    struct Hooks {
        // Lists a package (or fetches its selected picture); a failure to read the
        // package is handed back to the file list's failure path.
        std::function<Status(const QString& packagePath)> loadkvf;
        std::function<void()> openDescribeDialog;
        std::function<void()>
            stopSearchSlideShow; // the search window's part of closing the full screen
        // The search window's Image menu's Slide Show, over its hits.
        std::function<void(SlideShowParts)> startSearchSlideShow;
        // Refills the file list after a file of `folder` changed, then selects
        // `name` when it is listed.
        std::function<void(const QString& folder, const QString& name)> refillFileList;
        // Asks for the user's password before a picture for mature viewers is fetched.
        std::function<void()> showPasswordPrompt;
    } hooks;
};

} // namespace kelvaro
