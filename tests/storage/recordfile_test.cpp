/*
 * Pins down the byte layout of fixed-width records and the behaviour of the functions that read
 * and write whole files of them. The first tests work on strings in memory: text fields, 16-bit
 * integers and flags at given offsets. The later ones use files in a temporary folder, for bounded
 * reading and for writing that goes through a temporary file and a rename. Failures are compared
 * by their number, and the folder listing shows whether a temporary was left.
 */
#include "storage/codec.h"
#include "storage/failures.h"
#include "storage/recordfile.h"

#include "boundedmemory.h"
#include "bytefiles.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::put;

// Tens of gigabytes, sparse: larger than any file the program reads.
constexpr std::uintmax_t kHugeFile = 30ull << 30;

// Directory iteration has no defined order, hence the sort. Names with a leading dot are listed
// too, so a forgotten temporary shows up in the comparisons.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Surrounding the field with X shows a write that strays: 10 bytes lie before it and 300 - 10 -
// 254 = 36 after it.
TEST(RecordFile, TextFieldIsTheStoredFormBlankPadded) {
    std::string record(300, 'X');
    writeTextField(record, 10, "caf\u00e9");
    const std::string_view field = std::string_view(record).substr(10, kTextFieldWidth);
    // 252 encoded characters, two blanks, and nothing touched outside.
    EXPECT_EQ(decodeField(field.substr(0, kStoredFieldLength)), "caf\xe9");
    // The short text must be filled up to the last encoded character; a blank here would mean that
    // the encoded part ended early.
    EXPECT_NE(field[kStoredFieldLength - 1], ' ');
    EXPECT_EQ(field.substr(kStoredFieldLength), "  ");
    EXPECT_EQ(record.substr(0, 10), std::string(10, 'X'));
    EXPECT_EQ(record.substr(10 + kTextFieldWidth), std::string(300 - 10 - kTextFieldWidth, 'X'));
    EXPECT_EQ(readTextField(record, 10), "caf\u00e9");
}

// The encoding costs three of the 254 characters, so 251 come back at most. 246 letters and two
// blanks make 248, which leaves room for filler that protects the blanks; 249 and two make 251,
// with no filler, and the blanks are lost.
TEST(RecordFile, TextFieldKeepsWhatFitsIn254Characters) {
    const struct {
        std::string text;
        std::string readBack;
    } cases[] = {
        {std::string(260, 'p'), std::string(251, 'p')},
        {"  padded password  ", "  padded password  "},
        // Without filler, the field's own trailing blanks go with the text's.
        {std::string(246, 'q') + "  ", std::string(246, 'q') + "  "},
        {std::string(249, 'q') + "  ", std::string(249, 'q')},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string record(kTextFieldWidth, '\0');
        writeTextField(record, 0, c.text);
        EXPECT_EQ(readTextField(record, 0), c.readBack);
        // asStored must predict the same result without a record, so that callers can compare a
        // text with what a file will return.
        EXPECT_EQ(asStored(c.text), c.readBack);
    }
}

// An empty text that was written reads back as "", while a field of blanks or zeros gives no value
// at all. The last case starts at offset 20 of a 10-byte record and must give nullopt instead of
// reading past the end.
TEST(RecordFile, TextFieldThatNeverHeldAFieldDoesNotRead) {
    EXPECT_EQ(readTextField(std::string(kTextFieldWidth, ' '), 0), std::nullopt);
    EXPECT_EQ(readTextField(std::string(kTextFieldWidth, '\0'), 0), std::nullopt);
    EXPECT_EQ(readTextField(std::string(10, ' '), 20), std::nullopt);
}

// The low byte comes first: 0x1234 is stored as 34 12, -2 (0xFFFE) as fe ff, and true, being -1,
// as ff ff.
TEST(RecordFile, IntegersAreLittleEndianAndFlagsMinusOneOrZero) {
    std::string record(6, '\0');
    writeInt16(record, 0, 0x1234);
    writeInt16(record, 2, -2);
    writeFlag(record, 4, true);
    EXPECT_EQ(record, std::string("\x34\x12\xfe\xff\xff\xff", 6));
    EXPECT_EQ(readInt16(record, 0), 0x1234);
    EXPECT_EQ(readInt16(record, 2), -2);
    writeFlag(record, 4, false);
    EXPECT_EQ(record.substr(4), std::string(2, '\0'));

    // Reading is more lenient than writing: any nonzero value is true, even if just the high byte
    // is set. The explicit lengths are needed because a zero byte would otherwise end the literal.
    const struct {
        std::string bytes;
        bool value;
    } flags[] = {{std::string("\0\0", 2), false},
                 {std::string("\x01\0", 2), true},
                 {std::string("\0\x80", 2), true},
                 {"\xff\xff", true}};
    for (const auto& f : flags) {
        EXPECT_EQ(readFlag(f.bytes, 0), f.value);
    }
}

// A partial record at the end is dropped and does not count as cut: 35 bytes give three records,
// and 41 bytes with a bound of 4 leave a single byte over. With 50 bytes a fifth whole record
// stays unread, so cut is true.
TEST(RecordFile, ReadsWholeRecordsOnlyUpToTheBound) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "r.dat";
    const struct {
        std::size_t bytes;
        std::size_t bound;
        std::size_t records;
        bool cut;
    } cases[] = {{0, 9, 0, false},  {9, 9, 0, false},  {10, 9, 1, false}, {35, 9, 3, false},
                 {40, 4, 4, false}, {41, 4, 4, false}, {50, 4, 4, true},  {50, 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string bytes;
        for (std::size_t i = 0; i < c.bytes; ++i) {
            // Ten equal letters per record, so record k consists of the letter 'a' + k and a
            // shifted read would mix two letters.
            bytes += static_cast<char>('a' + i / 10);
        }
        put(file, bytes);
        const auto records = readRecords(file, 10, c.bound);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->list.size(), c.records);
        EXPECT_EQ(records->cut, c.cut);
        for (std::size_t k = 0; k < c.records; ++k) {
            EXPECT_EQ(records->list[k], std::string(10, static_cast<char>('a' + k)));
        }
    }
    // A missing file is a failure, unlike the empty file above, which succeeds with no records.
    EXPECT_EQ(readRecords(file.parent_path() / "none.dat", 10, 9).failure().number,
              int(FileFailure::fileNotFound));
}

TEST(RecordFile, HugeFilesAreReadOnlyUpToTheBoundInSmallMemory) {
    if (!testing::kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    }
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "huge.dat";
    put(file, "");
    fs::resize_file(file, kHugeFile);
    constexpr std::size_t kMemory = 256u << 20;
    // The body runs in a forked child and reports through its exit code alone, so all conditions
    // are joined into one bool. The scan passes 300,000 records of 1000 bytes, 300 MB in total,
    // which is more than the 256 MiB allowed: keeping them all would fail too.
    EXPECT_TRUE(testing::holdsWithin(kMemory, [&] {
        const auto start = readFileBytes(file, 4096);
        std::size_t seen = 0;
        const auto scan = scanRecords(file, 1000, 300'000, [&](std::string_view record) {
            seen += record.size();
            return true;
        });
        return start && start->size() == 4096 && scan && scan->cut && scan->records == 300'000 &&
               seen == 300'000'000;
    }));
}

TEST(RecordFile, AtomicWriteReplacesAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path file = folder / "a.dat";
    ASSERT_TRUE(writeFileAtomically(file, "first"));
    // The replacement is a new file that takes over the name, so the mode of the old one has to be
    // carried over on purpose.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomically(file, "second, longer"));
    EXPECT_EQ(contents(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.dat"});
}

// Names up to the 255 bytes a file system allows, in one-byte and in three-byte
// characters: the temporary file written first must fit as well.
TEST(RecordFile, AtomicWriteTakesTheLongestNames) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    std::string cjk;
    for (int i = 0; i < 83; ++i) {
        cjk += "\xE6\x9D\xB1"; // 東
    }
    // The names are 251 + 4 = 255 and 83 * 3 + 4 = 253 bytes long; adding a dot and a number to
    // either without shortening it would pass the limit.
    for (const auto& name : {std::string(251, 'L') + ".dat", cjk + ".dat"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const fs::path file = folder / name;
        ASSERT_TRUE(writeFileAtomically(file, "first"));
        ASSERT_TRUE(writeFileAtomically(file, "second"));
        EXPECT_EQ(contents(file), "second");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{name});
        // The next round expects its own name to be the only one in the folder.
        fs::remove(file);
    }
}

TEST(RecordFile, FailedAtomicWriteKeepsWhatWasThere) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    // A folder cannot be replaced by a file: the rename fails.
    fs::create_directory(folder / "taken.dat");
    put(folder / "taken.dat" / "inside", "kept");
    const Status status = writeFileAtomically(folder / "taken.dat", "new");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.failure().number, int(FileFailure::cannotWrite));
    EXPECT_EQ(contents(folder / "taken.dat" / "inside"), "kept");
    // After the failed rename the temporary must be gone as well.
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"taken.dat"});

    // The folder of the target is not created on demand.
    EXPECT_FALSE(writeFileAtomically(folder / "missing" / "a.dat", "new"));
}

// A rename needs write permission on the folder, not on the file it replaces, so the writer has to
// refuse a read-only target by itself.
TEST(RecordFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write every file";
    }
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "locked.dat";
    put(file, "old");
    fs::permissions(file, fs::perms::owner_read);
    const Status status = writeFileAtomically(file, "new");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.failure().number, int(FileFailure::readOnly));
    EXPECT_EQ(contents(file), "old");
}

} // namespace
} // namespace kelvaro
