#include "core/browserules.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

TEST(BrowseRules, ListedNamesByTheirLastThreeCharacters) {
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"photo.JPG", true}, {"a.xgif", true},      {"b.bmp", true},      {"pack.kvf", true},
        {"pack.KVF", true},  {"photo.jpeg", false}, {"photo.tif", false}, {"gif", true},
        {"a.gi", false},     {"notes.txt", false},  {"a.jp g", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isListedName(c.name), c.listed);
    }
}

TEST(BrowseRules, PackagesInAnyLetterCase) {
    EXPECT_TRUE(isPackageName("trip.kvf"));
    EXPECT_TRUE(isPackageName("trip.KVF"));
    EXPECT_TRUE(isPackageName("trip.Kvf"));
    EXPECT_FALSE(isPackageName("trip.jpg"));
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
    EXPECT_FALSE(splitCommandLine("/Pics/readme.txt"));
    EXPECT_FALSE(splitCommandLine("\"/Pics/Sea.JPG\""));
    EXPECT_FALSE(splitCommandLine("Sea.jpg"));
}

} // namespace
} // namespace kelvaro
