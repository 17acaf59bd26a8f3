#include "package/packagerecord.h"
#include "package/packageview.h"
#include "storage/failures.h"
#include "support/boundedmemory.h"
#include "support/qtprinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

TEST(PackageView, FetchAddressIsAWebAddressCarryingTheLoginEncoded) {
    const PackageLogin ann{"ann", "p@ss:w/rd"};
    const PackageLogin blank{"", "pw"};
    const struct {
        QString stored;
        std::optional<PackageLogin> login;
        std::optional<QString> expected;
    } cases[] = {
        {"http://site.example/pics/a.jpg", std::nullopt, "http://site.example/pics/a.jpg"},
        {"  https://site.example/a.gif  ", std::nullopt, "https://site.example/a.gif"},
        {"http://site.example/my pics/a.jpg", std::nullopt, "http://site.example/my%20pics/a.jpg"},
        {"http://site.example/a.jpg", ann, "http://ann:p%40ss:w%2Frd@site.example/a.jpg"},
        {"https://site.example/a.jpg", ann, "https://ann:p%40ss:w%2Frd@site.example/a.jpg"},
        {"HTTPS://site.example:8443/a.jpg", blank, "https://:pw@site.example:8443/a.jpg"},
        {"http://old:secret@site.example/a.jpg", ann,
         "http://ann:p%40ss:w%2Frd@site.example/a.jpg"},
        {"file:///etc/passwd", ann, std::nullopt},
        {"ftp://site.example/a.jpg", std::nullopt, std::nullopt},
        {"javascript:alert(1)", std::nullopt, std::nullopt},
        {"data:image/gif;base64,R0lGOD", std::nullopt, std::nullopt},
        {"/home/user/a.jpg", std::nullopt, std::nullopt},
        {"site.example/a.jpg", std::nullopt, std::nullopt},
        {"http:///a.jpg", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const auto address = fetchAddress(c.stored, c.login);
        ASSERT_EQ(address.has_value(), c.expected.has_value());
        if (!address)
            continue;
        EXPECT_EQ(address->toString(QUrl::FullyEncoded), *c.expected);
        if (c.login) {
            EXPECT_EQ(address->userName(), c.login->userName);
            EXPECT_EQ(address->password(), c.login->password);
        }
    }
}

TEST(PackageView, NamesAreReadInFileOrderFromWholeRecords) {
    QTemporaryDir dir;
    const auto file = fs::path(dir.filePath("p.kvf").toStdString());
    const auto named = [](const char* name) {
        PackageRecord record;
        record.imageName = name;
        record.imageUrl = std::string("http://site.example/") + name + ".jpg";
        return record;
    };
    const std::vector<std::string> names{"zeta", "alpha", "dawn", "dawn", ""};
    std::vector<PackageRecord> records;
    for (const auto& name : names)
        records.push_back(named(name.c_str()));
    ASSERT_TRUE(writePackage(file, records).ok());
    {
        QFile tail(QString::fromStdString(file.string()));
        ASSERT_TRUE(tail.open(QIODevice::Append));
        tail.write("partial record");
    }
    const auto read = readPackageNames(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->names, names);
    EXPECT_EQ(read->skipped, 0u);
    EXPECT_FALSE(read->cut);

    const struct {
        QByteArray content;
        std::size_t skipped;
    } cases[] = {
        {"", 0},
        {QByteArray(100, 'x'), 0},
        {QByteArray(int(kPackageRecordLength), 'x'), 1},
        {QByteArray(int(3 * kPackageRecordLength), 'x'), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.size());
        QFile out(QString::fromStdString(file.string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        const auto got = readPackageNames(file);
        ASSERT_TRUE(got.ok());
        EXPECT_TRUE(got->names.empty());
        EXPECT_EQ(got->skipped, c.skipped);
    }
    const auto missing = readPackageNames(fs::path(dir.filePath("none.kvf").toStdString()));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().number, int(FileFailure::fileNotFound));
}

TEST(PackageView, HugePackageIsListedUpToTheBoundInSmallMemory) {
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    QTemporaryDir dir;
    const auto file = fs::path(dir.filePath("huge.kvf").toStdString());
    PackageRecord only;
    only.imageName = "a";
    ASSERT_TRUE(writePackage(file, {only}));
    fs::resize_file(file, 30ull << 30);
    EXPECT_TRUE(testing::holdsWithin(256u << 20, [&] {
        const auto listed = readPackageNames(file);
        return listed && listed->names == std::vector<std::string>{"a"} && listed->cut &&
               listed->skipped == kMostPackageRecords - 1;
    }));
}

TEST(PackageView, ListingNoteCountsSkippedRecordsAndACut) {
    const struct {
        std::size_t skipped;
        bool cut;
        QString note;
    } cases[] = {
        {0, false, ""},
        {1, false, "1 damaged record of this package was skipped."},
        {2, false, "2 damaged records of this package were skipped."},
        {0, true, "Only the first 1000000 records were read: the file is larger than any package."},
        {5, true,
         "5 damaged records of this package were skipped. Only the first 1000000 "
         "records were read: the file is larger than any package."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listingNote(PackageNames{{}, c.skipped, c.cut}), c.note);
}

TEST(PackageView, ExtensionIsTheLastFourCharacters) {
    EXPECT_EQ(imageExtension("http://site.example/sunset.jpg"), ".jpg");
    EXPECT_EQ(imageExtension("http://site.example/a.jpeg"), "jpeg");
    EXPECT_EQ(imageExtension("gif"), "gif");
}

TEST(PackageView, SuggestedSaveNameStaysInTheChosenFolder) {
    const struct {
        QString name;
        QString extension;
        QString expected;
    } cases[] = {
        {"sunset", ".jpg", "sunset.jpg"},
        {"dawn over the bay", ".gif", "dawn over the bay.gif"},
        {"../../etc/passwd", "", "etcpasswd"},
        {"/abs/path", ".jpg", "abspath.jpg"},
        {"a\\b", ".jpg", "ab.jpg"},
        {"-rf", ".gif", "rf.gif"},
        {"-.-x", ".gif", "x.gif"},
        {".profile", ".jpg", "profile.jpg"},
        {"x", "/a.b", "xa.b"},
        {"..", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(suggestedSaveName(c.name, c.extension), c.expected);
    }
}

class MoveReplacing : public ::testing::Test {
protected:
    fs::path put(const QString& folder, const char* name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fs::path(file.fileName().toStdString());
    }
    static QByteArray read(const fs::path& file) {
        QFile in(QString::fromStdString(file.string()));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir here;
};

TEST_F(MoveReplacing, ReplacesAnExistingFileAndRemovesTheSource) {
    const auto from = put(here.path(), "00000001.dat", "picture");
    const auto to = put(here.path(), "sunset.jpg", "older");
    ASSERT_TRUE(moveReplacing(from, to).ok());
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(read(to), "picture");
}

TEST_F(MoveReplacing, FailureKeepsTheSource) {
    const auto from = put(here.path(), "00000001.dat", "picture");
    const auto folder = fs::path(here.path().toStdString()) / "folder";
    fs::create_directory(folder);
    for (const auto& to : {fs::path(here.path().toStdString()) / "missing" / "a.jpg", folder}) {
        SCOPED_TRACE(to.string());
        const auto moved = moveReplacing(from, to);
        ASSERT_FALSE(moved.ok());
        EXPECT_EQ(moved.failure().number, int(FileFailure::cannotWrite));
        EXPECT_EQ(read(from), "picture");
    }
}

TEST_F(MoveReplacing, MovesAcrossFileSystems) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kvfview-XXXXXX"));
    struct stat a {};
    struct stat b {};
    if (!elsewhere.isValid() || ::stat(here.path().toLocal8Bit().constData(), &a) != 0 ||
        ::stat(elsewhere.path().toLocal8Bit().constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const auto from = put(here.path(), "00000001.dat", "picture");
    const auto to = put(elsewhere.path(), "sunset.jpg", "older");
    ASSERT_TRUE(moveReplacing(from, to).ok());
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(read(to), "picture");
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"sunset.jpg"});
}

} // namespace
} // namespace kelvaro
