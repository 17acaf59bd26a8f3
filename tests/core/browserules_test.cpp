/*
 * Checks, on plain strings, how package names are recognised, how a path loses its last folder and
 * how a command-line path is split.
 */
#include "core/browserules.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(BrowseRules, PackagesInAnyLetterCase) {
    EXPECT_TRUE(isPackageName("trip.kvf"));
    EXPECT_TRUE(isPackageName("trip.KVF"));
    EXPECT_TRUE(isPackageName("trip.Kvf"));
    EXPECT_FALSE(isPackageName("trip.jpg"));
    // Shorter than the ending itself, so a comparison from the end must not run past the start.
    EXPECT_FALSE(isPackageName("kv"));
}

TEST(BrowseRules, GoingUpKeepsTheRootsSlash) {
    EXPECT_EQ(parentFolder("/photos/trips/"), "/photos/");
    EXPECT_EQ(parentFolder("/photos/"), "/");
    EXPECT_EQ(parentFolder("/"), std::nullopt);
}

TEST(BrowseRules, CommandLineSplitsAtTheLastSlashAndKeepsCase) {
    const auto file = splitCommandLine("/Pics/Sea.JPG");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->folder, "/Pics/");
    EXPECT_EQ(file->name, "Sea.JPG");
    EXPECT_FALSE(splitCommandLine("Sea.jpg"));
}

} // namespace
} // namespace kelvaro
