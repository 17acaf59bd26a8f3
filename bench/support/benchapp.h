#pragma once
// What the benchmarks that build the whole program share: a program folder laid
// out as the build lays it out, a platform whose message boxes answer themselves,
// and the running application made on that folder.

#include "app/application.h"
#include "platform/platform.h"
#include "storage/settings.h"

#include <QTemporaryDir>
#include <memory>

namespace kelvaro::bench {

// A program folder in a temporary directory: data/, custom/ and the settings file.
class ProgramFolder {
public:
    explicit ProgramFolder(const Settings& settings);
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// The real desktop services, except that every message box is answered with OK
// and the program never ends the bench's process.
Platform silentPlatform();

// The application on a program folder of its own, started with no file; the
// splash ticks as fast as the timer allows when `quickSplash` is set.
struct BenchApplication {
    ProgramFolder folder;
    std::unique_ptr<Application> app;

    explicit BenchApplication(const Settings& settings, bool quickSplash = false);
    // Returns once the splash has gone and the windows are enabled.
    void waitForSplash();
};

} // namespace kelvaro::bench
