/*
 * Builds a temporary program folder, starts the whole application on it and gives a test handles
 * to drive it. Construction runs beforeStart, then lays the tools, then starts the program, so the
 * program finds both changes in place. finishStartup() handles events until the splash is done.
 */
#include "fixtures.h"

#include "app/splashwindow.h"
#include "platform/label.h"
#include "ui/mainwindow.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {

RunningApp::RunningApp(const QString& commandLine, const Settings& settings,
                       const QStringList& toolsBeside,
                       const std::function<void(const ProgramFolder&)>& beforeStart)
    : folder(settings), doubles(makeTestPlatform()) {
    if (beforeStart)
        beforeStart(folder);
    for (const auto& tool : toolsBeside) {
        QFile file(folder.file(tool));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << tool.toStdString();
    }
    doubles.platform.endProgram = [this] { ++doubles.endProgramCalls; };
    // The platform is moved into the application here, so its hooks must be set before.
    app = std::make_unique<Application>(folder.path(), std::move(doubles.platform));
    started = app->start(commandLine);
}

RunningApp::~RunningApp() = default;

void RunningApp::walkTo(const QString& folderPath) {
    mainWindow().pathLabel().setCaption(folderPath);
}

void RunningApp::finishStartup() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return state().splashDone(); }, 5000));
}

} // namespace kelvaro::testing
