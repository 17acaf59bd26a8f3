/*
 * Exercises loading and saving of the settings file, whose first record holds six text fields side
 * by side. Tests save a known set, alter the bytes on disk where needed and load again, checking
 * both the returned state and which fields of the caller's object changed. Bytes after the first
 * record belong to someone else and must survive a save, up to a limit.
 */
#include "storage/recordfile.h"
#include "storage/settings.h"

#include "boundedmemory.h"
#include "bytefiles.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::put;

// Each test gets its own folder, in which no settings file exists until the test writes one. dir
// must stay declared before file, whose initializer uses it. The values of earlier are
// recognisable, so a field that loading left alone can be told from one it filled.
class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path file = fs::path(dir.path().toStdString()) / kSettingsFileName;
    Settings written{"5", "1", "0", " pass word ", "/usr/bin/xdg-open", "/usr/bin/gimp"};
    Settings earlier{"e1", "e2", "e3", "e4", "e5", "e6"};
};

TEST_F(SettingsFile, SixFieldsOfRecordOneRoundTrip) {
    ASSERT_TRUE(saveSettings(file, written));
    const std::string bytes = contents(file);
    ASSERT_EQ(bytes.size(), kSettingsRecordLength);
    const std::string expected[] = {
        "5", "1", "0", " pass word ", "/usr/bin/xdg-open", "/usr/bin/gimp"};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(readTextField(bytes, k * kTextFieldWidth), expected[k]) << "field " << k + 1;
    }
    Settings read;
    EXPECT_EQ(loadSettings(file, read), SettingsLoad::loaded);
    EXPECT_EQ(read.password, " pass word ");
    EXPECT_EQ(read.editor, "/usr/bin/gimp");
}

// The path has 260 characters. Saving still succeeds, and the loss shows up on loading.
TEST_F(SettingsFile, LongPathComesBackAsItsFirst251Characters) {
    written.browser = "/" + std::string(259, 'b');
    ASSERT_TRUE(saveSettings(file, written));
    Settings read;
    ASSERT_EQ(loadSettings(file, read), SettingsLoad::loaded);
    EXPECT_EQ(read.browser, written.browser.substr(0, 251));
}

TEST_F(SettingsFile, MissingFileIsReported) {
    EXPECT_EQ(loadSettings(file, earlier), SettingsLoad::missing);
}

TEST_F(SettingsFile, FileWithoutAWholeRecordChangesNothing) {
    ASSERT_TRUE(saveSettings(file, written));
    const std::string whole = contents(file);
    // 254 * 3 bytes hold three complete fields, but a record that is not whole must not be loaded
    // even in part.
    for (std::size_t length : {std::size_t{0}, std::size_t{254 * 3}, kSettingsRecordLength - 1}) {
        SCOPED_TRACE(length);
        put(file, whole.substr(0, length));
        Settings settings = earlier;
        EXPECT_EQ(loadSettings(file, settings), SettingsLoad::damaged);
        EXPECT_EQ(settings.seconds, "e1");
        EXPECT_EQ(settings.editor, "e6");
    }
}

// Fields are taken over in order until one does not read. The fourth, at offset 3 * 254 = 762, is
// blanked, so password, browser and editor keep their earlier values although the last two are
// intact in the file.
TEST_F(SettingsFile, DamagedFieldKeepsTheFieldsBeforeIt) {
    ASSERT_TRUE(saveSettings(file, written));
    std::string bytes = contents(file);
    bytes.replace(3 * kTextFieldWidth, kTextFieldWidth, std::string(kTextFieldWidth, ' '));
    put(file, bytes);
    Settings settings = earlier;
    EXPECT_EQ(loadSettings(file, settings), SettingsLoad::damaged);
    EXPECT_EQ(settings.seconds, "5");
    EXPECT_EQ(settings.firstimage, "1");
    EXPECT_EQ(settings.loop, "0");
    EXPECT_EQ(settings.password, "e4");
    EXPECT_EQ(settings.browser, "e5");
    EXPECT_EQ(settings.editor, "e6");
}

TEST_F(SettingsFile, SavingKeepsBytesBeyondRecordOne) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte and what follows it; a plain literal would end there.
    const std::string tail = "tail bytes\0\xff that are not ours"s;
    put(file, std::string(kSettingsRecordLength, 'z') + tail);
    ASSERT_TRUE(saveSettings(file, written));
    const std::string bytes = contents(file);
    EXPECT_EQ(bytes.substr(kSettingsRecordLength), tail);
    Settings read;
    EXPECT_EQ(loadSettings(file, read), SettingsLoad::loaded);
    EXPECT_EQ(read.browser, "/usr/bin/xdg-open");
}

TEST_F(SettingsFile, HugeFileIsReadOnlyAsFarAsItsRecordAndKeptTail) {
    if (!testing::kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    }
    ASSERT_TRUE(saveSettings(file, written));
    EXPECT_FALSE(settingsOversized(file));
    fs::resize_file(file, 30ull << 30);
    EXPECT_TRUE(settingsOversized(file));
    // The child writes to the same disk, so the parent can check the saved file afterwards. Saving
    // runs only if loading succeeded.
    EXPECT_TRUE(testing::holdsWithin(256u << 20, [&] {
        Settings read;
        return loadSettings(file, read) == SettingsLoad::loaded && read.editor == "/usr/bin/gimp" &&
               saveSettings(file, written);
    }));
    // Of the 30 GiB tail, a save keeps no more than 64 KiB, which brings the file back below the
    // oversized mark.
    EXPECT_EQ(fs::file_size(file), kSettingsRecordLength + 64 * 1024);
    EXPECT_FALSE(settingsOversized(file));
}

} // namespace
} // namespace kelvaro
