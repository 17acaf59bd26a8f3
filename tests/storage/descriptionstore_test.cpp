/*
 * Exercises the description store on real files in a temporary folder: which file a picture's
 * record goes to, how records are laid out, found, replaced and refused, and what happens to
 * damaged or oversized files. Records are written through the store and then checked twice, by
 * reading them back and by looking at the file's bytes; damaged and older files are put together
 * by hand. A record is found by its file name and its canonical folder, so pictures whose names
 * differ in the last four characters share a file but not a record.
 */
#include "storage/codec.h"
#include "storage/cp1252.h"
#include "storage/descriptionstore.h"
#include "storage/failures.h"
#include "storage/recordfile.h"

#include "boundedmemory.h"
#include "bytefiles.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::put;

// Repeats a whole string, which the count constructor of std::string cannot do for a character
// such as U+6771 that takes three bytes in UTF-8.
std::string times(std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

class Store : public ::testing::Test {
protected:
    // The members are built in this order, each from the one before, so dir must stay first. The
    // store is constructed before SetUp creates its folder.
    QTemporaryDir dir;
    fs::path data = fs::path(dir.path().toStdString()) / "data";
    DescriptionStore store{data};

    void SetUp() override { fs::create_directory(data); }

    std::vector<DescriptionRecord> everything() const {
        std::vector<DescriptionRecord> all;
        // Returning true asks for the next record; false would end the walk.
        store.forEachRecord([&](const DescriptionRecord& r) {
            all.push_back(r);
            return true;
        });
        return all;
    }
};

// The four characters are cut as characters and not as bytes: the name of three characters takes
// eight bytes and is still refused. Names with a slash or a zero byte get no file, which keeps the
// result inside the data folder. The zero-byte case gives its length of 9, as the literal would
// otherwise end at the zero.
TEST_F(Store, StoreFileIsTheNameLessItsLastFourCharacters) {
    const struct {
        std::string name;
        std::optional<std::string> file;
    } cases[] = {
        {"sunset.jpg", "sunset.dat"},
        {"photo.jpeg", "photo..dat"},
        {".jpg", ".dat"},
        {"..jpg", "..dat"},
        {"caf\u00e9.gif", "caf\u00e9.dat"},
        {"\u65e5\u672c\u00e9.bmp", "\u65e5\u672c\u00e9.dat"},
        {"\u00e9\u20ac\u65e5", std::nullopt}, // three characters, more bytes
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"../../etc/passwd.jpg", std::nullopt},
        {"sub/name.jpg", std::nullopt},
        {"/abs.jpg", std::nullopt},
        {std::string("nul\0l.jpg", 9), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = store.storeFile(c.name);
        if (c.file) {
            ASSERT_TRUE(file);
            EXPECT_EQ(*file, data / *c.file);
        } else {
            EXPECT_EQ(file, std::nullopt);
        }
    }
}

// A lookup must leave the folder empty; the store file appears with the first write.
TEST_F(Store, NeverDescribedPictureHasNothingAndCreatesNothing) {
    EXPECT_EQ(store.findDescription("sunset.jpg", "/a/"), "");
    EXPECT_EQ(store.load("sunset.jpg", "/a/"), std::nullopt);
    EXPECT_TRUE(fs::is_empty(data));
}

// A record opens with a two-byte number, followed by file name, folder, description and keywords
// at offsets 254 apart: 2, 256, 510 and 764. Stored files depend on these positions, so a change
// here makes existing descriptions unreadable.
TEST_F(Store, RecordLayoutByteForByte) {
    ASSERT_TRUE(store.write({"sunset.jpg", "/photos/", "red\r\nsky", "sea sun"}));
    const std::string bytes = contents(data / "sunset.dat");
    ASSERT_EQ(bytes.size(), kDescriptionRecordLength);
    EXPECT_EQ(readInt16(bytes, 0), 1);
    EXPECT_EQ(readTextField(bytes, 2), "sunset.jpg");
    EXPECT_EQ(readTextField(bytes, 256), "/photos/");
    EXPECT_EQ(readTextField(bytes, 510), "red\r\nsky");
    EXPECT_EQ(readTextField(bytes, 764), "sea sun");
    EXPECT_EQ(store.findDescription("sunset.jpg", "/photos/"), "red\r\nsky");
}

TEST_F(Store, PicturesSharingAFileKeepTheirOwnRecords) {
    ASSERT_TRUE(store.write({"sunset.jpg", "/a/", "in a", "k1"}));
    ASSERT_TRUE(store.write({"sunset.jpg", "/b/", "in b", "k2"}));
    ASSERT_TRUE(store.write({"sunset.gif", "/a/", "the gif", "k3"}));
    // This repeats the key of the first write, so it must replace that record and leave the other
    // two where they are.
    ASSERT_TRUE(store.write({"sunset.jpg", "/a/", "in a, again", "k4"}));

    EXPECT_EQ(store.findDescription("sunset.jpg", "/a/"), "in a, again");
    EXPECT_EQ(store.findDescription("sunset.jpg", "/b/"), "in b");
    EXPECT_EQ(store.findDescription("sunset.gif", "/a/"), "the gif");
    EXPECT_EQ(store.findDescription("sunset.jpg", "/A/"), "") << "case counts";
    EXPECT_EQ(store.load("sunset.jpg", "/b/"),
              (DescriptionRecord{"sunset.jpg", "/b/", "in b", "k2"}));

    // Replaced in place: three records, numbered by position.
    const std::string bytes = contents(data / "sunset.dat");
    ASSERT_EQ(bytes.size(), 3 * kDescriptionRecordLength);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(readInt16(bytes, k * kDescriptionRecordLength), static_cast<int>(k + 1));
    }
    EXPECT_EQ(readTextField(bytes, 510), "in a, again");
    EXPECT_EQ(std::vector<std::string>{"sunset.dat"},
              std::vector<std::string>{fs::directory_iterator(data)->path().filename()});
}

TEST_F(Store, LastMatchingRecordWinsAndDamageEndsTheLookup) {
    ASSERT_TRUE(store.write({"dawn.jpg", "/p/", "first", "one"}));
    ASSERT_TRUE(store.write({"dawn.gif", "/p/", "other", "two"}));
    // The file now holds dawn.jpg and then dawn.gif. The duplicate is a copy of record one with
    // another description, so it has the same key.
    const std::string first = contents(data / "dawn.dat");
    std::string duplicate = first.substr(0, kDescriptionRecordLength);
    writeTextField(duplicate, 510, "second");
    const std::string damaged(kDescriptionRecordLength, ' ');

    // The order is jpg "first", gif, jpg "second", then an incomplete tail. The later match wins
    // and the tail is ignored.
    put(data / "dawn.dat", first + duplicate + "partial");
    EXPECT_EQ(store.findDescription("dawn.jpg", "/p/"), "second");

    // Now a blank record stands before the duplicate. The lookup ends there, so "second" is never
    // reached and "first" is the answer.
    put(data / "dawn.dat", first + damaged + duplicate);
    EXPECT_EQ(store.findDescription("dawn.jpg", "/p/"), "first");
    EXPECT_EQ(store.load("dawn.jpg", "/p/")->keywords, "one");

    // Writing keeps the damaged record, which may be another picture's, and
    // replaces both records of the picture.
    ASSERT_TRUE(store.write({"dawn.jpg", "/p/", "new", "three"}));
    // The four records are now "new", "other", the damaged one byte for byte, and "new" again.
    // Writing goes past the damage that stops a lookup; otherwise the old duplicate would stay
    // behind it.
    const std::string bytes = contents(data / "dawn.dat");
    ASSERT_EQ(bytes.size(), 4 * kDescriptionRecordLength);
    EXPECT_EQ(bytes.substr(2 * kDescriptionRecordLength, kDescriptionRecordLength), damaged);
    EXPECT_EQ(readTextField(bytes, 510), "new");
    EXPECT_EQ(readTextField(bytes, 3 * kDescriptionRecordLength + 510), "new");
    EXPECT_EQ(readTextField(bytes, kDescriptionRecordLength + 510), "other");

    // Damaged keywords: the description is taken, the keywords stay as found before.
    std::string badKeywords = duplicate;
    // A blank field has no number in front and does not decode, so load keeps "one" from the
    // earlier record while the description comes from this one.
    badKeywords.replace(764, kTextFieldWidth, std::string(kTextFieldWidth, ' '));
    put(data / "dawn.dat", first + badKeywords);
    EXPECT_EQ(store.load("dawn.jpg", "/p/"),
              (DescriptionRecord{"dawn.jpg", "/p/", "second", "one"}));
    EXPECT_EQ(store.findDescription("dawn.jpg", "/p/"), "second");
}

// The pairs are chosen to merge if the stored form lost anything: two folders that differ in
// characters Windows-1252 lacks, literal question marks, combining against precomposed accents,
// and U+1F600 against its typed reference "&#128512;". The backslash in "?\?/" keeps the compiler
// from reading a trigraph.
TEST_F(Store, EveryKeyAndTextComesBackWithoutCollisions) {
    const std::string longest = "/" + std::string(249, 'f') + "/"; // 251: fits
    const std::vector<DescriptionRecord> records = {
        {"a.jpg", "/photos/\u6771\u4eac/", "Tokyo \u6771\u4eac", "\u6771 \u4eac"},
        {"a.jpg", "/photos/\u5927\u962a/", "Osaka \U0001F600", "\u5927"},
        {"a.jpg", "/photos/?\?/", "question marks", "?"},
        {"a.jpg", "/p/e\u0301/", "combining", "e\u0301"},
        {"a.jpg", "/p/\u00e9/", "precomposed \u20ac", "\u00e9"},
        {"a.jpg", "/&#65;/", "typed &#65; &#26481; & &#38;", "&"},
        {"a.jpg", "/A/", "plain", "A"},
        {"a.jpg", longest, "longest folder", ""},
        {"\U0001F600.jpg", "/", "emoji name", ""},
        {"&#128512;.jpg", "/", "typed reference name", ""},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.folder);
        ASSERT_TRUE(store.write(record));
    }
    for (const auto& record : records) {
        SCOPED_TRACE(record.folder);
        EXPECT_EQ(store.load(record.fileName, record.folder), record);
    }
    // An equal count shows that no write replaced the record of another key.
    EXPECT_EQ(everything().size(), records.size());
}

// A field of 254 bytes less the three length digits leaves 251 for the text in its stored form.
// U+6771 takes eight of them, the length of "&#26481;", so 32 such keywords need 256. Keys that do
// not fit fail as badName, descriptions and keywords as tooLarge.
TEST_F(Store, KeysTooLongForTheirFieldAreRefusedNotCut) {
    // This folder is exactly 251 long. The first case below only adds to it, so a store that cut
    // keys would overwrite this record.
    const std::string kept = "/" + std::string(249, 'f') + "/";
    ASSERT_TRUE(store.write({"a.jpg", kept, "kept", ""}));
    const struct {
        DescriptionRecord record;
        int failure;
        const char* named;
    } cases[] = {
        {{"a.jpg", kept + "more/", "other", ""}, int(FileFailure::badName), "folder"},
        {{"a.jpg", "/" + std::string(300, 'f') + "/", "other", ""},
         int(FileFailure::badName),
         "folder"},
        // 40 characters, 320 bytes stored.
        {{"a.jpg", "/" + times("\u6771", 40) + "/", "", ""}, int(FileFailure::badName), "folder"},
        {{std::string(248, 'n') + ".jpg", "/", "", ""}, int(FileFailure::badName), "file name"},
        {{"a.jpg", "/", std::string(252, 'd'), ""}, int(FileFailure::tooLarge), "description"},
        {{"a.jpg", "/", "", times("\u6771", 32) + "k"}, int(FileFailure::tooLarge), "keyword"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.folder.size());
        const Status status = store.write(c.record);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.failure().number, c.failure);
        EXPECT_NE(status.failure().message.find(c.named), std::string::npos)
            << status.failure().message;
        EXPECT_NE(status.failure().message.find("too long"), std::string::npos);
        // Nothing may be stored under the refused key, not even a shortened text.
        EXPECT_EQ(store.load(c.record.fileName, c.record.folder), std::nullopt);
    }
    EXPECT_EQ(store.findDescription("a.jpg", kept), "kept");
    EXPECT_EQ(everything().size(), 1u);
}

// Typed references such as "&#65;" and "&amp;" in older records are plain text and must not be
// turned into characters on reading.
TEST_F(Store, AStoreWrittenBeforeReadsBackUnchanged) {
    // Records as earlier versions wrote them: Windows-1252 bytes, "?" for the
    // rest, folders cut to 251 characters.
    const std::vector<DescriptionRecord> earlier = {
        {"caf\u00e9.jpg", "/photos/\u20ac/", "d\u00e9j\u00e0 vu &#65; & &amp;", "caf\u00e9"},
        {"caf\u00e9.jpg", "/photos/?\?/", "lost ?? characters", "?"},
        {"caf\u00e9.jpg", "/" + std::string(250, 'f'), "cut", ""},
    };
    std::string bytes;
    for (const auto& record : earlier) {
        // The two number bytes stay blank, so reading must not depend on the record number.
        std::string raw(kDescriptionRecordLength, ' ');
        const std::string* texts[] = {&record.fileName, &record.folder, &record.description,
                                      &record.keywords};
        for (std::size_t k = 0; k < 4; ++k) {
            // Built from the codec directly and not by the store's own writing, so the test does
            // not lean on the code it checks. A 251-character folder gives 254 bytes and fills its
            // field; shorter texts give 252 and leave two blanks.
            const std::string stored = encodeField(toCp1252(*texts[k]));
            raw.replace(2 + k * kTextFieldWidth, stored.size(), stored);
        }
        bytes += raw;
    }
    put(data / "caf\u00e9.dat", bytes);
    EXPECT_EQ(everything(), earlier);
    for (const auto& record : earlier) {
        EXPECT_EQ(store.load(record.fileName, record.folder), record);
    }
    // Written again, the same texts give the same stored bytes.
    ASSERT_TRUE(store.write(earlier[0]));
    const std::string again = contents(data / "caf\u00e9.dat");
    // The decoded fields are compared because the filler is drawn anew at each encoding, so the
    // raw bytes differ.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(decodeField(std::string_view(again).substr(2 + k * kTextFieldWidth, 252)),
                  decodeField(std::string_view(bytes).substr(2 + k * kTextFieldWidth, 252)));
    }
}

// Reading 30 GiB whole would fail under the 256 MiB limit, so this passes only if the reading
// stops at the record bound.
TEST_F(Store, HugeStoreFileIsReadUpToTheBoundAndNotRewritten) {
    if (!testing::kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    }
    const fs::path huge = data / "a.dat";
    put(huge, "");
    // Extending the file by its size writes no records; the added part reads as zeros.
    fs::resize_file(huge, 30ull << 30);
    EXPECT_TRUE(testing::holdsWithin(256u << 20, [&] {
        // forEachRecord returns the files it did not read to their end, so a caller can tell a
        // partial result from a complete one.
        const auto cut = store.forEachRecord([](const DescriptionRecord&) { return true; });
        const Status written = store.write({"a.jpg", "/", "d", "k"});
        return cut == std::vector<fs::path>{huge} && !written &&
               written.failure().is(FileFailure::tooLarge) &&
               written.failure().message.find("more than 100000 records") != std::string::npos &&
               store.findDescription("a.jpg", "/").empty();
    }));
    // The refused write must not have shortened the file to the part that was read.
    EXPECT_EQ(fs::file_size(huge), 30ull << 30);
}

TEST_F(Store, WritingRefusesNamesWithoutAStoreFile) {
    for (const std::string name : {"abc", "../x.jpg", "../../outside.jpg"}) {
        SCOPED_TRACE(name);
        const Status status = store.write({name, "/", "d", "k"});
        ASSERT_FALSE(status);
        EXPECT_EQ(status.failure().number, int(FileFailure::badName));
    }
    EXPECT_TRUE(fs::is_empty(data));
    // "../x.jpg" would lead to x.dat next to the data folder if the name were used as a path.
    EXPECT_FALSE(fs::exists(data.parent_path() / "x.dat"));

    // The name is good here but the folder does not exist: writing reports cannotWrite and does
    // not pass for a bad name.
    const Status missing = DescriptionStore(data / "none").write({"a.jpg", "/", "d", "k"});
    EXPECT_EQ(missing.failure().number, int(FileFailure::cannotWrite));
}

// Unlike a lookup, the walk over the whole store steps over a damaged record and goes on, so "b,
// second" behind the zeros is still found. The incomplete tail, the other endings, "c.DAT" among
// them, and the directory named like a store file add nothing.
TEST_F(Store, ReadingTheWholeStorePassesOverWhatDoesNotRead) {
    ASSERT_TRUE(store.write({"a.jpg", "/1/", "a1", "x"}));
    ASSERT_TRUE(store.write({"a.gif", "/1/", "a2", "y"}));
    ASSERT_TRUE(store.write({"b.jpg", "/2/", "b", "z"}));
    std::string withDamage = contents(data / "b.dat");
    std::string good = withDamage;
    writeTextField(good, 510, "b, second");
    put(data / "b.dat", withDamage + std::string(kDescriptionRecordLength, '\0') + good + "xx");
    put(data / "c.DAT", contents(data / "a.dat"));
    put(data / "c.dat.bak", contents(data / "a.dat"));
    fs::create_directory(data / "folder.dat");

    std::vector<std::string> descriptions;
    for (const auto& r : everything()) {
        descriptions.push_back(r.description);
    }
    // Sorted because the order in which the folder lists its files is not fixed.
    std::sort(descriptions.begin(), descriptions.end());
    EXPECT_EQ(descriptions, (std::vector<std::string>{"a1", "a2", "b", "b, second"}));

    int visited = 0;
    // The callback returns false on its second call, and the walk must end there although more
    // records follow.
    store.forEachRecord([&](const DescriptionRecord&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);

    int none = 0;
    // A missing folder counts as an empty store: the callback is never called.
    DescriptionStore(data / "missing").forEachRecord([&](const DescriptionRecord&) {
        return ++none > 0;
    });
    EXPECT_EQ(none, 0);
}

// The result starts and ends with a slash, even for empty input. A ".." at the root is dropped: in
// "/a/b/../../../c/" two of them remove b and a, the third has nothing left to remove, and "/c/"
// remains. Names that merely begin with dots are kept.
TEST(CanonicalFolder, DotSegmentsAndDoubledSlashesGo) {
    const struct {
        const char* given;
        const char* canonical;
    } cases[] = {
        {"/photos/basic/", "/photos/basic/"},
        {"/photos/basic/./", "/photos/basic/"},
        {"/photos/basic/../", "/photos/"},
        {"/photos/a/../basic/./", "/photos/basic/"},
        {"//photos//basic", "/photos/basic/"},
        {"/../", "/"},
        {"//", "/"},
        {"", "/"},
        {"/a/b/../../../c/", "/c/"},
        {"/photos/..hidden/.x/", "/photos/..hidden/.x/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(canonicalFolder(c.given), c.canonical);
    }
}

TEST_F(Store, APictureIsFoundHoweverItsFolderWasReachedAndMovesToOneKeyWhenWritten) {
    // As the program kept it before: described with the folder's "." selected.
    ASSERT_TRUE(store.write({"sunset.gif", "/photos/", "another picture", "x"}));
    // The record is built field by field because write would store the canonical folder and the
    // old "./" spelling would be lost.
    std::string old(kDescriptionRecordLength, ' ');
    writeInt16(old, 0, 2);
    writeTextField(old, 2, "sunset.jpg");
    writeTextField(old, 256, "/photos/basic/./");
    writeTextField(old, 510, "evening sky");
    writeTextField(old, 764, "sky");
    put(data / "sunset.dat", contents(data / "sunset.dat") + old);

    // Both sides are made canonical before they are compared, so the stored "./" matches all three
    // spellings.
    for (const char* reached : {"/photos/basic/", "/photos/basic/./", "/photos/x/../basic/"}) {
        SCOPED_TRACE(reached);
        EXPECT_EQ(store.findDescription("sunset.jpg", reached), "evening sky");
        EXPECT_EQ(store.load("sunset.jpg", reached)->keywords, "sky");
    }
    // The old record must be replaced under its new key. Had it been left and a new one added, the
    // file would hold three records, two of them for the same picture.
    ASSERT_TRUE(store.write({"sunset.jpg", "/photos/basic/", "dusk", "sky red"}));
    EXPECT_EQ(everything(), (std::vector<DescriptionRecord>{
                                {"sunset.gif", "/photos/", "another picture", "x"},
                                {"sunset.jpg", "/photos/basic/", "dusk", "sky red"}}));
    // Written with the dotted folder, the record still gets the canonical key, so it replaces
    // "dusk" and the count stays at two.
    ASSERT_TRUE(store.write({"sunset.jpg", "/photos/basic/./", "night", "dark"}));
    EXPECT_EQ(everything().back(),
              (DescriptionRecord{"sunset.jpg", "/photos/basic/", "night", "dark"}));
    EXPECT_EQ(everything().size(), 2u);
}

} // namespace
} // namespace kelvaro
