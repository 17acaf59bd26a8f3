#pragma once
// The whole application started on a program folder of its own with the test
// doubles.

#include "app/application.h"
#include "doubles.h"
#include "folders.h"
#include "platform/paths.h"
#include "storage/settings.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kelvaro::testing {

// Sets one of the six settings as if the settings file had held it: the file
// holds it too, for the program reads the file again before it asks for a
// password.
inline void setOption(AppState& state, QString ProgramOptions::*option, const QString& value) {
    auto options = state.options();
    options.*option = value;
    ASSERT_TRUE(saveSettings(toFsPath(state.programFile(QString::fromLatin1(kSettingsFileName))),
                             options.toSettings()));
    state.setOptions(std::move(options));
}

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

    AppState& state() { return app->state(); }
    MainWindow& mainWindow() { return app->mainWindow(); }
    // Sets the path label, as the drive list or a double click would.
    void walkTo(const QString& folderPath);
    // Waits until the splash window has closed.
    void finishStartup();
};

} // namespace kelvaro::testing
