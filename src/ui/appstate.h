#pragma once
// The shared state of the program: one object, owned by the application and
// handed to every window that needs it. Features read its values, change them
// through its setters, and react to a slide show starting or ending through its
// signal; requests one feature makes of another travel as signals, too, asked
// for through its request methods and connected in one place, app/commands.cpp.
// Names follow the program's handlers.

#include "core/packagesession.h"
#include "core/programoptions.h"
#include "platform/platform.h"
#include "storage/descriptionstore.h"
#include "ui/currentpicture.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace kelvaro {

class MainWindow;
class ImageWindow;
class FullScreenWindow;
class Label;
class Playlist;

// The two slide shows: the folder show plays the main window's file list, the
// search show the search window's hits.
enum class SlideShowKind { folder, search };

// What a slide show plays and where it reports.
struct SlideShowParts {
    Playlist& source;   // the list played, entry by entry
    QTimer& timer;      // ticks once per picture
    Label& info;        // receives the show's messages
    QWidget& window;    // disabled while the show runs
    SlideShowKind kind; // which show's flag the shared state keeps
};

// The skin colours, empty until the skin file sets them.
struct SkinColourTexts {
    QString text;
    QString formback;
    QString formtext;
    QString button;
};

// The package whose picture is listed or fetched.
struct PackageViewing {
    bool open = false; // the package list lists the open package's pictures
    bool allowSave = false;
    QString home;
    QString extension;
    // The login given for the open package, held in memory only.
    std::optional<PackageLogin> login;
};

class AppState : public QObject {
    Q_OBJECT
public:
    AppState(QString programFolder, Platform& platform);

    // The picture shown, and which file it is.
    CurrentPicture& current() { return current_; }
    const CurrentPicture& current() const { return current_; }

    // Slide shows and the full-screen window.
    bool fullScreenOn() const { return fullscreenOn_; }
    void setFullScreenOn(bool on) { fullscreenOn_ = on; }
    bool slideshowOn(SlideShowKind kind) const;
    void setSlideshowOn(SlideShowKind kind, bool on);

    // Package viewing.
    const PackageViewing& package() const { return package_; }
    bool packageOpen() const { return package_.open; }
    void setPackageOpen(bool on) { package_.open = on; }
    // A package picture is fetched for `home`; `extension` is its stored type.
    void setPackageSource(const QString& home, const QString& extension);
    void setPackageAllowSave(bool allowed) { package_.allowSave = allowed; }
    void setPackageLogin(const PackageLogin& login) { package_.login = login; }
    void forgetPackageLogin() { package_.login.reset(); }
    // Forgets the package and its login: the user picked another entry.
    void forgetPackage();

    // The password was given for the mature pictures of the package picked.
    bool matureAllowed() const { return matureAllowed_; }
    void setMatureAllowed(bool ok) { matureAllowed_ = ok; }

    // The file list shows every picture type this machine reads, not only its own
    // few (the user's choice, kept per user).
    bool showAllTypes() const { return showAllTypes_; }
    void setShowAllTypes(bool on) { showAllTypes_ = on; }

    const ProgramOptions& options() const { return options_; }
    void setOptions(ProgramOptions options) { options_ = std::move(options); }
    // Reads the settings file again: another copy of the program may have saved
    // its options (a password, say) since. A file that cannot be read whole
    // leaves the options as they are.
    void reloadOptions();
    const SkinColourTexts& skinColours() const { return skinColours_; }
    void setSkinColours(SkinColourTexts colours) { skinColours_ = std::move(colours); }

    // The splash of start-up has closed: the windows are the user's.
    bool splashDone() const { return splashDone_; }
    void setSplashDone() { splashDone_ = true; }

    // The folder holding the program and its own files (no trailing "/").
    const QString& programFolder() const { return programFolder_; }
    QString programFile(const QString& name) const;
    // The file beside the program holding the picture this copy of the program
    // fetched last: "00000001.dat" for the first copy running on the program
    // folder, "00000002.dat" for a second, and so on, so that each saves the
    // picture it shows. Claimed on first use until this copy ends.
    QString downloadFile() const;
    // The folder holding the program itself, its companion tools and its manual.
    // The same as programFolder unless the program keeps its own files in the
    // user's data folder because it cannot write beside itself.
    const QString& toolFolder() const { return toolFolder_; }
    void setToolFolder(QString folder) { toolFolder_ = std::move(folder); }
    QString toolFile(const QString& name) const;
    DescriptionStore store() const;
    // What the program keeps in its folder for itself (settings file, description
    // store, skin folder, download file): no save the user starts may replace them.
    QStringList ownFiles() const;

    Platform& platform() const { return platform_; }
    QWidget* messageParent() const;

    // The long-lived windows, set once by the application that builds them.
    MainWindow* mainWindow() const { return main_; }
    ImageWindow* imageWindow() const { return image_; }
    FullScreenWindow* fullScreenWindow() const { return fullscreen_; }
    void setWindows(MainWindow* main, ImageWindow* image, FullScreenWindow* fullscreen);

    // The picture's stored description, "" when it has none.
    QString findDescription(const QString& fileName, const QString& folder) const;

    // Requests one feature makes of another. A feature asks through these; the
    // application connects the signals they emit to the feature that answers.
    void requestDescribe() { emit describeRequested(); }
    void requestSearchSlideshow(const SlideShowParts& parts) {
        emit searchSlideshowRequested(parts);
    }
    void requestFileListRefill(const QString& folder, const QString& name) {
        emit fileListRefillRequested(folder, name);
    }
    void requestPasswordPrompt() { emit passwordPromptRequested(); }
    void requestFileListing(const PictureFile& file) { emit fileListingRequested(file); }
    void requestPackageList(const QString& packagePath) { emit packageListRequested(packagePath); }
    void requestPackagePicture() { emit packagePictureRequested(); }

signals:
    // A show started or ended (closing the full-screen view ends it).
    void slideshowChanged(SlideShowKind kind, bool on);

    // The requests above, as the application connects them.
    // The selected picture's describe dialog (Enter or a click on the info label).
    void describeRequested();
    // The search window's Image menu's Slide Show, over its hits.
    void searchSlideshowRequested(const SlideShowParts& parts);
    // Refill the file list after a file of `folder` changed, then select `name`
    // when it is listed.
    void fileListRefillRequested(const QString& folder, const QString& name);
    // Ask for the user's password before a picture for mature viewers is fetched.
    void passwordPromptRequested();
    // List the folder of `file` in the file list with `file` selected, so that the
    // main window's commands act on the picture on screen.
    void fileListingRequested(const PictureFile& file);
    // The file list picked a package: list its pictures. A package that cannot
    // be read is reported, and the package mode stays off.
    void packageListRequested(const QString& packagePath);
    // The password for mature pictures was given: fetch the package list's
    // selected picture again.
    void packagePictureRequested();

private:
    CurrentPicture current_;
    bool fullscreenOn_ = false;
    bool folderShowOn_ = false;
    bool searchShowOn_ = false;
    PackageViewing package_;
    bool matureAllowed_ = false;
    bool showAllTypes_ = false;
    bool splashDone_ = false;
    ProgramOptions options_;
    SkinColourTexts skinColours_;
    QString programFolder_;
    QString toolFolder_;
    mutable QString downloadFile_;
    mutable std::unique_ptr<QLockFile> downloadClaim_;
    Platform& platform_;
    MainWindow* main_ = nullptr;
    ImageWindow* image_ = nullptr;
    FullScreenWindow* fullscreen_ = nullptr;
};

} // namespace kelvaro
