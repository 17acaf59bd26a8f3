/*
 * Checks the file operations beneath the user interface: judging a new name, renaming without
 * overwriting, and deleting. Each table row that touches the disk gets a temporary folder of its
 * own, is given its starting files, runs one operation and compares both the failure number and
 * the folder's whole contents with what is expected. Success counts as 0 in the tables, so one
 * number covers both outcomes.
 */
#include "files/fileoperations.h"

#include "storage/failures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace kelvaro {
namespace {

using Contents = std::map<QString, QByteArray>;

// A temporary folder, removed with the object, that is filled by name and read back as a map. The
// map is ordered by name, so comparisons do not depend on the order in which the system lists
// files.
class Folder {
public:
    void write(const QString& name, const QByteArray& content) const {
        QFile file(dir_.filePath(name));
        // On failure this leaves `write` only; the calling test goes on and fails later on the
        // contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    std::filesystem::path path(const QString& name) const {
        return std::filesystem::path(QFile::encodeName(dir_.filePath(name)).toStdString());
    }
    // Every file of the folder with what it holds.
    Contents contents() const {
        Contents all;
        // Hidden files count as well, so a leftover with a leading dot would fail the comparison.
        // Subfolders are not listed.
        for (const auto& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(dir_.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            all[name] = file.readAll();
        }
        return all;
    }

private:
    QTemporaryDir dir_;
};

TEST(CheckNewName, TellsBlankAndInvalidNames) {
    // Blanks around a name do not spoil it, but a name of blanks alone is blank. "." and ".." are
    // refused as folder entries, while "..." is an ordinary name. The length 7 keeps the NUL
    // inside the last name; without it the string would end after "a" and pass as valid.
    const struct {
        std::string name;
        NameCheck expected;
    } cases[] = {
        {"b.jpg", NameCheck::ok},       {"  b.jpg ", NameCheck::ok},
        {"...", NameCheck::ok},         {"back\\slash.jpg", NameCheck::ok},
        {"", NameCheck::blank},         {"   ", NameCheck::blank},
        {" \t ", NameCheck::blank},     {".", NameCheck::invalid},
        {"..", NameCheck::invalid},     {"sub/b.jpg", NameCheck::invalid},
        {"/b.jpg", NameCheck::invalid}, {std::string("a\0b.jpg", 7), NameCheck::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkNewName(c.name), c.expected);
    }
}

using RenameWay = std::function<Status(const std::filesystem::path&, const std::filesystem::path&)>;

// Runs both ways of renaming through the same rows, so they have to agree on results and failure
// numbers. The rows that differ only in case need a file system that tells a.jpg from A.jpg.
TEST(RenameNoReplace, RenamesOnlyWhenTheNewNameIsFree) {
    const struct {
        const char* way;
        RenameWay rename;
    } ways[] = {{"no-replace rename", renameNoReplace}, {"link and unlink", detail::renameByLink}};
    // 304 characters, beyond the 255 bytes that common Linux file systems allow for one name.
    const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".jpg");
    const struct {
        const char* what;
        Contents before;
        QString from;
        QString to;
        int failure; // 0: renamed
        Contents after;
    } cases[] = {
        {"free name",
         {{"a.jpg", "A"}, {"c.gif", "C"}},
         "a.jpg",
         "b.jpg",
         0,
         {{"b.jpg", "A"}, {"c.gif", "C"}}},
        {"taken name",
         {{"a.jpg", "A"}, {"c.gif", "C"}},
         "a.jpg",
         "c.gif",
         int(FileFailure::nameTaken),
         {{"a.jpg", "A"}, {"c.gif", "C"}}},
        {"other case, free", {{"a.jpg", "A"}}, "a.jpg", "A.jpg", 0, {{"A.jpg", "A"}}},
        {"other case, taken",
         {{"a.jpg", "a"}, {"A.jpg", "A"}},
         "a.jpg",
         "A.jpg",
         int(FileFailure::nameTaken),
         {{"a.jpg", "a"}, {"A.jpg", "A"}}},
        {"file gone",
         {{"c.gif", "C"}},
         "a.jpg",
         "b.jpg",
         int(FileFailure::fileNotFound),
         {{"c.gif", "C"}}},
        {"name too long",
         {{"a.jpg", "A"}},
         "a.jpg",
         longName,
         int(FileFailure::badName),
         {{"a.jpg", "A"}}},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.way) + ": " + c.what);
            const Folder folder;
            for (const auto& [name, content] : c.before)
                folder.write(name, content);
            const auto renamed = way.rename(folder.path(c.from), folder.path(c.to));
            EXPECT_EQ(renamed.ok() ? 0 : renamed.failure().number, c.failure);
            // Catches half-done work: a link without its unlink would leave "A" under both a.jpg
            // and b.jpg, and an overwritten c.gif would hold "A" instead of "C".
            EXPECT_EQ(folder.contents(), c.after);
        }
    }
}

// On Unix, removing a file depends on the permissions of its folder, not its own, so the read-only
// refusal has to come from a check of the file itself. Read permission plays no part: the
// write-only row is deleted.
TEST(DeleteFile, DeletesWritableFilesOnly) {
    const struct {
        const char* what;
        bool exists;
        QFileDevice::Permissions permissions;
        int failure; // 0: deleted
    } cases[] = {
        {"ordinary file", true, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, 0},
        {"write permission only", true, QFile::WriteOwner, 0},
        {"read-only for everyone", true, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther,
         int(FileFailure::readOnly)},
        {"file gone", false, {}, int(FileFailure::fileNotFound)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder folder;
        folder.write(QStringLiteral("keep.jpg"), "K");
        if (c.exists) {
            folder.write(QStringLiteral("a.jpg"), "A");
            ASSERT_TRUE(QFile::setPermissions(
                QString::fromStdString(folder.path(QStringLiteral("a.jpg")).string()),
                c.permissions));
        }
        // A missing file must not count as read-only, or its row would get the wrong failure.
        EXPECT_EQ(isReadOnly(folder.path(QStringLiteral("a.jpg"))),
                  c.failure == int(FileFailure::readOnly));
        const auto deleted = deleteFile(folder.path(QStringLiteral("a.jpg")));
        EXPECT_EQ(deleted.ok() ? 0 : deleted.failure().number, c.failure);
        // keep.jpg has to survive in every row; a.jpg remains only where it was refused as
        // read-only.
        Contents expected{{"keep.jpg", "K"}};
        if (c.failure == int(FileFailure::readOnly))
            expected[QStringLiteral("a.jpg")] = "A";
        EXPECT_EQ(folder.contents(), expected);
    }
}

} // namespace
} // namespace kelvaro
