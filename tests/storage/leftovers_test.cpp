/*
 * Checks against real files in a throwaway folder which abandoned temporaries get deleted. The
 * tests write candidate names, back-date some, run the removal, then compare its count with the
 * expected one, and the two table tests also look at what is left on disk. One removal call takes
 * a list of folders and matches temporaries of any .dat file, the other takes a single file and
 * matches that file's own.
 */
#include "storage/leftovers.h"

#include "bytefiles.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

TEST(Leftovers, OnlyOldTemporariesOfRecordFilesAreRemoved) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path data = folder / "data";
    fs::create_directory(data);
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // A match needs a dot, a name ending in .dat, another dot and then digits alone: "4x" and an
    // empty number fail, and ".dat.42" has no name before its ending.
    const struct {
        fs::path file;
        bool old;
        bool removed;
    } cases[] = {
        {folder / ".10000000.dat.3141592653", true, true},
        {data / ".sunset.dat.42", true, true},
        {data / ".sunset.dat.43", false, false}, // a save may still be running
        {data / "sunset.dat", true, false},
        {data / ".sunset.dat.4x", true, false},
        {data / ".sunset.dat.", true, false},
        {folder / ".photo.jpg.42", true, false},
        {folder / ".dat.42", true, false},
        {folder / "notes.txt", true, false},
    };
    // Writing sets the modification time to now, so back-dating has to follow put().
    for (const auto& c : cases) {
        testing::put(c.file, "x");
        if (c.old) {
            fs::last_write_time(c.file, old);
        }
    }
    // Matches by name and age, yet stays: the removal does not descend into subfolders, and data
    // is covered because it is listed itself.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    testing::put(elsewhere / ".a.dat.1", "x");
    fs::last_write_time(elsewhere / ".a.dat.1", old);

    // The missing folder adds nothing to the count and does not stop the others from being
    // handled.
    EXPECT_EQ(removeLeftoverTemporaries({folder, data, folder / "missing"}), 2u);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
    }
    EXPECT_TRUE(fs::exists(elsewhere / ".a.dat.1"));
}

// A file in a folder of the user's: only the old temporaries of that one file go.
TEST(Leftovers, TheOldTemporariesOfOneFileAreRemovedBesideIt) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".shop.kvf.3141592653", true, true}, {".shop.kvf.42", false, false},
        {".shop.kvf.4x", true, false},        {".shop.kvf.", true, false},
        {".other.kvf.42", true, false},       {"shop.kvf", true, false},
        {".shop.kvf.42.tmp", true, false},
    };
    for (const auto& c : cases) {
        testing::put(folder / c.name, "x");
        if (c.old) {
            fs::last_write_time(folder / c.name, old);
        }
    }
    // Naming the file makes its own ending count, so .kvf works here although the folder-wide
    // removal wants .dat.
    EXPECT_EQ(removeLeftoversOf(folder / "shop.kvf"), 1u);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    }
}

// The temporary of a file whose name fills all 255 bytes has a shortened name
// that keeps the file's ending, and its leftovers are still found.
TEST(Leftovers, TheTemporariesOfTheLongestNamesFitAndAreFound) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path file = folder / (std::string(251, 'L') + ".dat");
    // Unshortened, the name would take 1 + 255 + 1 + 10 = 267 bytes; the number is the largest of
    // 32 bits.
    const std::string leftover = temporaryStem(file) + "4294967295";
    EXPECT_LE(leftover.size(), 255u);
    EXPECT_TRUE(leftover.starts_with(".LLL"));
    EXPECT_TRUE(leftover.ends_with(".dat.4294967295"));

    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // The same leftover lies in both folders, so each call below must find exactly the one in its
    // own. The file itself is never created, and its leftovers are found all the same.
    for (const fs::path& folderOf : {folder, folder / "data"}) {
        fs::create_directories(folderOf);
        testing::put(folderOf / leftover, "x");
        fs::last_write_time(folderOf / leftover, old);
    }
    EXPECT_EQ(removeLeftoversOf(file), 1u);
    EXPECT_EQ(removeLeftoverTemporaries({folder / "data"}), 1u);
}

} // namespace
} // namespace kelvaro
