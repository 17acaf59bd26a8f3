/*
 * Checks that the settings' texts and the typed program options convert into each other. One test
 * reads a fixed set of texts with fromSettings; the other sends each combination of the two flags
 * through toSettings and back, so a flag written in one form and read in another fails.
 */
#include "core/programoptions.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(ProgramOptions, SettingsTextsAreReadOnceIntoNumbersAndFlags) {
    // The texts go in by position. " 1 " still sets its flag in spite of the blanks, and ".5"
    // seconds becomes 500 ms.
    const auto options =
        ProgramOptions::fromSettings({".5", " 1 ", "0", "$stored", "/usr/bin/firefox", ""});
    EXPECT_EQ(options.seconds, QStringLiteral(".5"));
    EXPECT_EQ(options.slideIntervalMs, 500);
    EXPECT_TRUE(options.startAtFirstPicture);
    EXPECT_FALSE(options.loop);
    EXPECT_EQ(options.password, QStringLiteral("$stored"));
    EXPECT_EQ(options.browser, QStringLiteral("/usr/bin/firefox"));
    EXPECT_TRUE(options.editor.isEmpty());
}

TEST(ProgramOptions, FlagsAreStoredAsOneAndZeroAndReadBackAlike) {
    for (const bool first : {false, true}) {
        for (const bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "first " << first << ", loop " << loop);
            ProgramOptions chosen;
            chosen.seconds = QStringLiteral("7");
            chosen.startAtFirstPicture = first;
            chosen.loop = loop;
            chosen.editor = QStringLiteral("/opt/paint it/editor");
            const auto stored = chosen.toSettings();
            EXPECT_EQ(stored.firstimage, first ? "1" : "0");
            EXPECT_EQ(stored.loop, loop ? "1" : "0");
            const auto read = ProgramOptions::fromSettings(stored);
            EXPECT_EQ(read.startAtFirstPicture, first);
            EXPECT_EQ(read.loop, loop);
            // The interval was not set on chosen: reading works it out from the seconds text, 7
            // times 1000.
            EXPECT_EQ(read.slideIntervalMs, 7000);
            EXPECT_EQ(read.editor, chosen.editor);
        }
    }
}

} // namespace
} // namespace kelvaro
