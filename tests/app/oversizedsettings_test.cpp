#include "storage/settings.h"
#include "support/fixtures.h"
#include "ui/appstate.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// A settings file grown far past its records (sparse, 20 GB) is read no further
// than its settings, and start-up says so; the settings themselves still count.
TEST(OversizedSettings, StartUpReadsTheSettingsAndSaysTheFileIsTooLarge) {
    auto settings = ProgramFolder::defaultSettings();
    settings.seconds = "7";
    RunningApp app(QString(), settings, {}, [](const ProgramFolder& folder) {
        QFile file(folder.file(QString::fromLatin1(kSettingsFileName)));
        ASSERT_TRUE(file.resize(20LL * 1024 * 1024 * 1024));
    });
    ASSERT_TRUE(app.started);
    EXPECT_EQ(app.state().options().seconds, QStringLiteral("7"));
    ASSERT_EQ(app.doubles.messages->texts.size(), 1);
    EXPECT_TRUE(app.doubles.messages->texts.front().contains(QStringLiteral("larger than")));
}

} // namespace
} // namespace kelvaro::testing
