/*
 * Sets up a complete application that a benchmark can drive with nobody at the screen. The
 * constructor lays out a temporary program folder, takes the silent platform and starts the
 * application on that folder. A caller that needs the splash gone must then wait for it.
 */
#include "support/benchapp.h"

#include "platform/paths.h"
#include "ui/appstate.h"

#include <QCoreApplication>
#include <QDir>

namespace kelvaro::bench {

namespace {

class SilentMessages final : public MessageBoxes {
public:
    Answer show(QWidget*, const QString&, Buttons) override { return Answer::ok; }
};

} // namespace

ProgramFolder::ProgramFolder(const Settings& settings) {
    QDir(dir_.path()).mkdir(QStringLiteral("data"));
    QDir(dir_.path()).mkdir(QStringLiteral("custom"));
    (void)saveSettings(toFsPath(dir_.filePath(QStringLiteral("10000000.dat"))), settings);
}

Platform silentPlatform() {
    Platform platform;
    platform.messages = std::make_unique<SilentMessages>();
    platform.fileDialogs = std::make_unique<QtFileDialogs>();
    platform.programs = std::make_unique<DetachedProgramStarter>();
    platform.endProgram = [] {};
    return platform;
}

// The folder is declared before the application, so it is made first and outlives the application
// working in it.
BenchApplication::BenchApplication(const Settings& settings, bool quickSplash) : folder(settings) {
    auto platform = silentPlatform();
    // Has to be set before the platform is moved into the application.
    if (quickSplash)
        platform.intervals.splashTickMs = 1;
    app = std::make_unique<Application>(folder.path(), std::move(platform));
    app->start(QString());
}

void BenchApplication::waitForSplash() {
    while (!app->state().splashDone())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace kelvaro::bench
