#include "storage/codec.h"
#include "storage/descriptionstore.h"
#include "storage/failures.h"
#include "storage/recordfile.h"

#include "bytefiles.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace kelvaro {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::put;

class Store : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path data = fs::path(dir.path().toStdString()) / "data";
    DescriptionStore store{data};

    void SetUp() override { fs::create_directory(data); }

    std::vector<DescriptionRecord> everything() const {
        std::vector<DescriptionRecord> all;
        store.forEachRecord([&](const DescriptionRecord& r) {
            all.push_back(r);
            return true;
        });
        return all;
    }
};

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

TEST_F(Store, NeverDescribedPictureHasNothingAndCreatesNothing) {
    EXPECT_EQ(store.finddescription("sunset.jpg", "/a/"), "");
    EXPECT_EQ(store.load("sunset.jpg", "/a/"), std::nullopt);
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(Store, RecordLayoutByteForByte) {
    ASSERT_TRUE(store.write({"sunset.jpg", "/photos/", "red\r\nsky", "sea sun"}));
    const std::string bytes = contents(data / "sunset.dat");
    ASSERT_EQ(bytes.size(), kDescriptionRecordLength);
    EXPECT_EQ(readInt16(bytes, 0), 1);
    EXPECT_EQ(readTextField(bytes, 2), "sunset.jpg");
    EXPECT_EQ(readTextField(bytes, 256), "/photos/");
    EXPECT_EQ(readTextField(bytes, 510), "red\r\nsky");
    EXPECT_EQ(readTextField(bytes, 764), "sea sun");
    EXPECT_EQ(store.finddescription("sunset.jpg", "/photos/"), "red\r\nsky");
}

TEST_F(Store, PicturesSharingAFileKeepTheirOwnRecords) {
    ASSERT_TRUE(store.write({"sunset.jpg", "/a/", "in a", "k1"}));
    ASSERT_TRUE(store.write({"sunset.jpg", "/b/", "in b", "k2"}));
    ASSERT_TRUE(store.write({"sunset.gif", "/a/", "the gif", "k3"}));
    ASSERT_TRUE(store.write({"sunset.jpg", "/a/", "in a, again", "k4"}));

    EXPECT_EQ(store.finddescription("sunset.jpg", "/a/"), "in a, again");
    EXPECT_EQ(store.finddescription("sunset.jpg", "/b/"), "in b");
    EXPECT_EQ(store.finddescription("sunset.gif", "/a/"), "the gif");
    EXPECT_EQ(store.finddescription("sunset.jpg", "/A/"), "") << "case counts";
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
    const std::string first = contents(data / "dawn.dat");
    std::string duplicate = first.substr(0, kDescriptionRecordLength);
    writeTextField(duplicate, 510, "second");
    const std::string damaged(kDescriptionRecordLength, ' ');

    put(data / "dawn.dat", first + duplicate + "partial");
    EXPECT_EQ(store.finddescription("dawn.jpg", "/p/"), "second");

    put(data / "dawn.dat", first + damaged + duplicate);
    EXPECT_EQ(store.finddescription("dawn.jpg", "/p/"), "first");
    EXPECT_EQ(store.load("dawn.jpg", "/p/")->keywords, "one");

    // Writing keeps the damaged record, which may be another picture's, and
    // replaces both records of the picture.
    ASSERT_TRUE(store.write({"dawn.jpg", "/p/", "new", "three"}));
    const std::string bytes = contents(data / "dawn.dat");
    ASSERT_EQ(bytes.size(), 4 * kDescriptionRecordLength);
    EXPECT_EQ(bytes.substr(2 * kDescriptionRecordLength, kDescriptionRecordLength), damaged);
    EXPECT_EQ(readTextField(bytes, 510), "new");
    EXPECT_EQ(readTextField(bytes, 3 * kDescriptionRecordLength + 510), "new");
    EXPECT_EQ(readTextField(bytes, kDescriptionRecordLength + 510), "other");

    // Damaged keywords: the description is taken, the keywords stay as found before.
    std::string badKeywords = duplicate;
    badKeywords.replace(764, kTextFieldWidth, std::string(kTextFieldWidth, ' '));
    put(data / "dawn.dat", first + badKeywords);
    EXPECT_EQ(store.load("dawn.jpg", "/p/"),
              (DescriptionRecord{"dawn.jpg", "/p/", "second", "one"}));
    EXPECT_EQ(store.finddescription("dawn.jpg", "/p/"), "second");
}

TEST_F(Store, TextsAreKeptAsARecordHoldsThem) {
    const std::string longFolder = "/" + std::string(300, 'f') + "/";
    ASSERT_TRUE(store.write({"\u65e5\u672c.jpg", longFolder, "far east", std::string(300, 'k')}));
    ASSERT_TRUE(store.write({"\u65e5\u672c.jpg", longFolder, "far east, again", "k"}));
    EXPECT_EQ(store.finddescription("\u65e5\u672c.jpg", longFolder), "far east, again");
    const auto all = everything();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].fileName, "??.jpg");
    EXPECT_EQ(all[0].folder, longFolder.substr(0, 251));

    ASSERT_TRUE(store.write({"x.jpg", "/", "", std::string(300, 'k')}));
    EXPECT_EQ(store.load("x.jpg", "/")->keywords, std::string(251, 'k'));
}

TEST_F(Store, WritingRefusesNamesWithoutAStoreFile) {
    for (const std::string name : {"abc", "../x.jpg", "../../outside.jpg"}) {
        SCOPED_TRACE(name);
        const Status status = store.write({name, "/", "d", "k"});
        ASSERT_FALSE(status);
        EXPECT_EQ(status.failure().number, failure::badName);
    }
    EXPECT_TRUE(fs::is_empty(data));
    EXPECT_FALSE(fs::exists(data.parent_path() / "x.dat"));

    const Status missing = DescriptionStore(data / "none").write({"a.jpg", "/", "d", "k"});
    EXPECT_EQ(missing.failure().number, failure::cannotWrite);
}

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
    std::sort(descriptions.begin(), descriptions.end());
    EXPECT_EQ(descriptions, (std::vector<std::string>{"a1", "a2", "b", "b, second"}));

    int visited = 0;
    store.forEachRecord([&](const DescriptionRecord&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);

    int none = 0;
    DescriptionStore(data / "missing").forEachRecord([&](const DescriptionRecord&) {
        return ++none > 0;
    });
    EXPECT_EQ(none, 0);
}

} // namespace
} // namespace kelvaro
