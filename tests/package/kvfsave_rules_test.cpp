/*
 * Checks the rules behind making a .KVF package without opening a window: how the chosen save name
 * is adjusted, which files count as pictures, how the source text splits into folder and prefix,
 * and how one picture's record is filled. Each test runs a table of cases through one function,
 * with a trace naming the row that fails. The record test first fills a description store in a
 * temporary folder, because the descriptions it expects come from there.
 */
#include "package/kvfsavename.h"
#include "package/packagebuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// A name longer than four characters that ends in lower-case "kvf" stays as it is, even without a
// dot, so "mykvf" is kept while "kvf" gets the ending added. In the other rows each dot of the
// file name becomes an underscore and ".kvf" is appended. Length counts characters, not bytes, and
// dots in folder names stay.
TEST(KvfSaveName, FileNameRule) {
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/home/u/pack", "/home/u/pack.kvf"},
        {"/home/u/pack.kvf", "/home/u/pack.kvf"},
        {"/home/u/pack.KVF", "/home/u/pack_KVF.kvf"},
        {"/home/u/my.pack", "/home/u/my_pack.kvf"},
        {"/home/u/dawn.kvfx", "/home/u/dawn_kvfx.kvf"},
        {"/home/u/mykvf", "/home/u/mykvf"},
        {"a", "a.kvf"},
        {"ab.c", "ab_c.kvf"},
        {"/home/u/kvf", "/home/u/kvf.kvf"},
        {"/home/u/.kvf", "/home/u/_kvf.kvf"},
        {"/home/u/ékvf", "/home/u/ékvf.kvf"}, // four characters, five bytes
        {"/home/u/my.pics/my.pack", "/home/u/my.pics/my_pack.kvf"},
        {"/home/u/my.pics/pack.kvf", "/home/u/my.pics/pack.kvf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(kvfSaveName(c.chosen), c.saved);
    }
}

// Case is ignored and no dot is asked for, so "fgif" passes. "c.jpeg" fails because it ends in
// "peg", and "i.jpg " because its trailing blank makes the ending "pg ".
TEST(PackageBuilder, TakesGifAndJpegByTheirLastThreeCharacters) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"a.GIF", true}, {"b.Jpg", true}, {"c.jpeg", false}, {"d.bmp", false}, {"e.png", false},
        {"fgif", true},  {"jpg", true},   {"pg", false},     {"h.kvf", false}, {"i.jpg ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPackagePicture(c.name), c.taken);
    }
}

// The last slash closes the folder and stays with it; the prefix is whatever follows, and either
// part may be empty.
TEST(PackageBuilder, SourceTextIsAFolderAndTheBeginningOfNames) {
    const struct {
        const char* typed;
        const char* folder;
        const char* prefix;
    } cases[] = {
        {"/pics/trips/", "/pics/trips/", ""},
        {"/pics/trips", "/pics/", "trips"},
        {"trips", "", "trips"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto pattern = sourcePattern(c.typed);
        EXPECT_EQ(pattern.folder, c.folder);
        EXPECT_EQ(pattern.prefix, c.prefix);
    }
}

TEST(PackageBuilder, RecordOfOnePicture) {
    QTemporaryDir data;
    const DescriptionStore store(data.path().toStdString());
    ASSERT_TRUE(store.write({"dawn.jpg", "/pics/", "red sky", "sky"}));
    // Described again in the main window with the folder's "." entry selected:
    // the same picture, its description replaced.
    ASSERT_TRUE(store.write({"dawn.jpg", "/pics/./", "other sky", "sky"}));
    ASSERT_TRUE(store.write({"noon.jpg", "/pics/./", "bright", "sun"}));

    const PackageSource base{
        "/pics/", "http://example.org/p/", "http://example.org/", "generic", true, false,
        true,     "Kelvaro 4.0.4"};
    const struct {
        const char* file;
        const char* folder;
        const char* generic;
        const char* name;
        const char* description;
    } cases[] = {
        {"dawn.jpg", "/pics/", "generic", "dawn", "other sky"},
        {"noon.jpg", "/pics/", "generic", "noon", "bright"},
        {"dusk.gif", "/pics/", "generic", "dusk", "generic"},
        {"dusk.gif", "/pics/", "", "dusk", ""},
        {"dawn.jpg", "/PICS/", "generic", "dawn", "generic"}, // folder names keep their case
        {"dawn.jpg", "/pics", "generic", "dawn", "other sky"},
        {"noon.jpg", "/other/../pics/", "generic", "noon", "bright"},
        {"xgif", "/pics/", "generic", "", "generic"},
    };
    // Folders match by the place they name, not by their spelling: "/pics" and "/other/../pics/"
    // find the stored descriptions, while "/PICS/" falls back to the generic one. The image name
    // is the file name less its last four characters, which leaves nothing of "xgif".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.folder);
        PackageSource source = base;
        source.folder = c.folder;
        source.genericDescription = c.generic;
        const auto record = packageRecord(source, store, c.file, "1/2/24, 10:11");
        EXPECT_EQ(record.imageUrl, std::string("http://example.org/p/") + c.file);
        EXPECT_EQ(record.imageName, c.name);
        EXPECT_EQ(record.description, c.description);
        EXPECT_EQ(record.homeUrl, source.homeUrl);
        EXPECT_EQ(record.madeOn, "1/2/24, 10:11");
        EXPECT_EQ(record.creator, source.creator);
        EXPECT_EQ(record.allowSave, source.allowSave);
        EXPECT_EQ(record.loginRequired, source.loginRequired);
        EXPECT_EQ(record.mature, source.mature);
    }
}

} // namespace
} // namespace kelvaro
