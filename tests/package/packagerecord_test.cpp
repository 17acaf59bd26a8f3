#include "package/packagerecord.h"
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

PackageRecord sample(const std::string& name) {
    return PackageRecord{7,
                         "http://example.org/pics/" + name + ".gif",
                         name,
                         "a description\r\nover two lines",
                         "http://example.org/",
                         true,
                         "01/02/2024, 10:11:12",
                         "Kelvaro 4.0.4",
                         false,
                         true};
}

class Package : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path file = fs::path(dir.path().toStdString()) / "p.kvf";
};

TEST_F(Package, RecordLayoutByteForByte) {
    const PackageRecord record = sample("dawn");
    const std::string raw = encodePackageRecord(record);
    ASSERT_EQ(raw.size(), kPackageRecordLength);
    EXPECT_EQ(raw.substr(0, 2), std::string("\x07\x00", 2));
    const struct {
        std::size_t offset;
        std::string text;
    } texts[] = {{2, record.imageUrl},  {256, "dawn"},         {510, record.description},
                 {764, record.homeUrl}, {1020, record.madeOn}, {1274, record.creator}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.offset);
        EXPECT_EQ(readTextField(raw, t.offset), t.text);
        EXPECT_EQ(raw.substr(t.offset + 252, 2), "  ");
    }
    EXPECT_EQ(raw.substr(1018, 2), "\xff\xff");
    EXPECT_EQ(raw.substr(1528, 2), std::string("\0\0", 2));
    EXPECT_EQ(raw.substr(1530, 2), "\xff\xff");

    EXPECT_EQ(decodePackageRecord(raw).value(), record);
    EXPECT_EQ(decodeImageName(raw).value(), "dawn");
}

TEST_F(Package, ReadsWholeRecordsOnly) {
    const std::string one = encodePackageRecord(sample("a"));
    const struct {
        std::string bytes;
        std::size_t records;
    } cases[] = {
        {"", 0},
        {one.substr(0, 1531), 0},
        {one + one + one + "few", 3},
        {one + one, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        put(file, c.bytes);
        const auto records = readPackageRecords(file);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), c.records);
        for (const std::string& raw : *records) {
            EXPECT_EQ(decodeImageName(raw).value(), "a");
        }
    }
    EXPECT_EQ(readPackageRecords(file.parent_path() / "none.kvf").failure().number,
              int(FileFailure::fileNotFound));
}

TEST_F(Package, OddRecordsReadAsTheirBytesSay) {
    std::string raw = encodePackageRecord(sample("dawn"));
    raw.replace(0, 2, "zz"); // record_no may hold anything
    raw.replace(1018, 2, std::string("\x01\x00", 2));
    raw.replace(1528, 2, std::string("\x00\x02", 2));
    raw.replace(1530, 2, std::string("\x00\x00", 2));
    const auto record = decodePackageRecord(raw);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->allowSave);
    EXPECT_TRUE(record->loginRequired);
    EXPECT_FALSE(record->mature);

    // A damaged field other than the name still lets the list show the name.
    raw.replace(1274, 254, std::string(254, ' '));
    EXPECT_EQ(decodeImageName(raw).value(), "dawn");
    EXPECT_EQ(decodePackageRecord(raw).failure().number, int(FileFailure::damagedField));

    raw.replace(256, 254, std::string(254, '\0'));
    EXPECT_EQ(decodeImageName(raw).failure().number, int(FileFailure::damagedField));
    EXPECT_FALSE(decodeImageName(raw.substr(0, 600)));
}

TEST_F(Package, WritingNumbersRecordsAndReplacesTheWholeFile) {
    put(file, std::string(10 * kPackageRecordLength, 'o'));
    std::vector<PackageRecord> records{sample("dawn"), sample("dawn"), sample("dusk")};
    records[2].imageName = std::string(300, 'n');
    ASSERT_TRUE(writePackage(file, records));

    const std::string bytes = contents(file);
    ASSERT_EQ(bytes.size(), 3 * kPackageRecordLength);
    const auto raws = readPackageRecords(file);
    ASSERT_TRUE(raws);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const auto read = decodePackageRecord((*raws)[k]);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->recordNo, static_cast<std::int16_t>(k + 1));
        EXPECT_EQ(read->imageUrl, records[k].imageUrl);
    }
    EXPECT_EQ(decodeImageName((*raws)[2]).value(), std::string(251, 'n'));
    // Each field has its own filler: two equal records differ in their bytes.
    EXPECT_NE((*raws)[0].substr(2), (*raws)[1].substr(2));

    EXPECT_FALSE(writePackage(file.parent_path() / "missing" / "p.kvf", records));
}

} // namespace
} // namespace kelvaro
