#pragma once
// A program folder made for one test, pictures made on the fly, and the whole
// application started on them with the test doubles.

#include "app/application.h"
#include "doubles.h"
#include "storage/settings.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace kelvaro::testing {

// A temporary program folder with data/, custom/ and a settings file.
class ProgramFolder {
public:
    explicit ProgramFolder(const Settings& settings = defaultSettings());
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    static Settings defaultSettings();

private:
    QTemporaryDir dir_;
};

// Sets one of the six settings as if the settings file had held it.
inline void setOption(AppState& state, QString ProgramOptions::*option, const QString& value) {
    auto options = state.options();
    options.*option = value;
    state.setOptions(std::move(options));
}

// Writes a picture of one colour at `path`; the format follows the name's ending.
void writePicture(const QString& path, int width, int height, QColor colour = Qt::red);

// A folder of pictures and other files for one test.
class PictureFolder {
public:
    PictureFolder();
    // Removes the folder by its bytes, so that names that are not UTF-8 go too.
    ~PictureFolder();
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    // Its path, ending in "/".
    QString path() const;
    QString file(const QString& name) const { return path() + name; }
    // Writes a picture of the given size; the format follows the name's ending.
    void picture(const QString& name, int width = 16, int height = 12,
                 QColor colour = Qt::red) const;
    void text(const QString& name, const QByteArray& content = "not a picture") const;
    QString folder(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// The application started on a program folder with the test doubles, its
// splash timer ticking every 10 ms. `toolsBeside` names companion tools laid
// (as empty files) beside the program before it starts, so that their menu
// items show, as they do in an installed program. `beforeStart` may change the
// program folder (damage a file, say) before the program starts on it.
class RunningApp {
public:
    explicit RunningApp(const QString& commandLine = QString(),
                        const Settings& settings = ProgramFolder::defaultSettings(),
                        const QStringList& toolsBeside = {},
                        const std::function<void(const ProgramFolder&)>& beforeStart = {});
    ~RunningApp();

    ProgramFolder folder;
    TestPlatform doubles;
    std::unique_ptr<Application> app;
    bool started = false;

    AppState& m() { return app->module(); }
    MainWindow& main() { return app->mainWindow(); }
    // Sets the path label, as the drive list or a double click would.
    void walkTo(const QString& folderPath);
    // Waits until the splash window has closed.
    void finishStartup();
};

} // namespace kelvaro::testing
