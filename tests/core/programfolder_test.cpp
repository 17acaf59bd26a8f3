/*
 * Checks where the program keeps its own files and how that place is first filled.
 * chooseProgramFolders picks the install folder when it is writable and the user's data folder
 * otherwise; layOutUserFolder copies the installed settings and skin files into a user folder. The
 * fixture's tests work on two temporary folders, one standing for the installation and one for the
 * user's home, and look at the files left behind.
 */
#include "core/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// The marker for a file that cannot be opened differs from an empty array, so a missing copy is
// not mistaken for an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling
    // test goes on after the failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ProgramFolder, OwnFilesLieBesideTheProgramOnlyWhereItsFolderIsWritable) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        const auto folders = chooseProgramFolders(QStringLiteral("/usr/lib/kelvaro"), writable,
                                                  QStringLiteral("/home/u/.local/share/Kelvaro"));
        EXPECT_EQ(folders.toolFolder, QStringLiteral("/usr/lib/kelvaro"));
        EXPECT_EQ(folders.programFolder, writable ? QStringLiteral("/usr/lib/kelvaro")
                                                  : QStringLiteral("/home/u/.local/share/Kelvaro"));
        EXPECT_EQ(folders.inUserData, !writable);
    }
}

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        write(install.filePath(QStringLiteral("10000000.dat")), "installed settings");
        write(install.filePath(QStringLiteral("custom/custom.txt")), "text: &HFF");
        write(install.filePath(QStringLiteral("custom/dark/formmain.bmp")), "picture");
        // The installed settings are made read-only. A copy that kept these permissions could not
        // be changed by the user, which is why the first test looks for WriteOwner.
        QFile::setPermissions(install.filePath(QStringLiteral("10000000.dat")),
                              QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // Without a name this gives the user folder itself, ending in a slash. SetUp does not create
    // it, so the layout has to.
    QString user(const char* name = "") const {
        return home.filePath(QStringLiteral("share/Kelvaro/")) + QString::fromLatin1(name);
    }
    QTemporaryDir install;
    QTemporaryDir home;
};

TEST_F(UserFolder, FirstStartCopiesTheInstalledDefaults) {
    ASSERT_TRUE(layOutUserFolder(install.path(), user()).ok());
    EXPECT_EQ(contents(user("10000000.dat")), "installed settings");
    EXPECT_TRUE(QFile::permissions(user("10000000.dat")) & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(user("data")).isDir());
    EXPECT_EQ(contents(user("custom/custom.txt")), "text: &HFF");
    EXPECT_EQ(contents(user("custom/dark/formmain.bmp")), "picture");
}

TEST_F(UserFolder, ALaidOutFolderIsLeftAsTheUserMadeIt) {
    ASSERT_TRUE(layOutUserFolder(install.path(), user()).ok());
    write(user("10000000.dat"), "changed settings");
    // A deleted file tells a layout that is left alone from one that fills every gap again.
    ASSERT_TRUE(QFile::remove(user("custom/custom.txt")));
    ASSERT_TRUE(layOutUserFolder(install.path(), user()).ok());
    EXPECT_EQ(contents(user("10000000.dat")), "changed settings");
    EXPECT_FALSE(QFile::exists(user("custom/custom.txt")));
}

TEST_F(UserFolder, AnUnfinishedLayoutIsCompletedWithoutOverwriting) {
    // Part of the layout exists but the settings file does not, which sets this case apart from
    // the finished folder above, where a missing file stays missing.
    write(user("custom/custom.txt"), "user's own skin");
    write(user("data/photo.dat"), "descriptions");
    ASSERT_TRUE(layOutUserFolder(install.path(), user()).ok());
    EXPECT_EQ(contents(user("custom/custom.txt")), "user's own skin");
    EXPECT_EQ(contents(user("data/photo.dat")), "descriptions");
    EXPECT_EQ(contents(user("10000000.dat")), "installed settings");
}

TEST_F(UserFolder, WithoutInstalledSettingsNoneAreMadeUp) {
    // Missing installed settings are no error: the result is still ok and the custom folder is
    // made.
    ASSERT_TRUE(QFile::remove(install.filePath(QStringLiteral("10000000.dat"))));
    ASSERT_TRUE(layOutUserFolder(install.path(), user()).ok());
    EXPECT_FALSE(QFile::exists(user("10000000.dat")));
    EXPECT_TRUE(QFileInfo(user("custom")).isDir());
}

} // namespace
} // namespace kelvaro
