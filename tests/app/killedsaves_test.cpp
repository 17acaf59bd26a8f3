// Saves killed halfway: a process doing the program's saves (describe, options,
// package creation, save picture) over and over is killed with SIGKILL at a random
// moment, again and again. Every file is then its old or its new version, never
// torn, and what the killed saves left behind is gone after the next start of the
// real program (its own files) or the next save of the same file (files in the
// user's folders, where no start-up looks).

#include "package/packagerecord.h"
#include "package/packageview.h"
#include "platform/paths.h"
#include "storage/descriptionstore.h"
#include "storage/settings.h"
#include "support/bytefiles.h"
#include "support/fixtures.h"
#include "support/leftoverfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvaro::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerKind = 25;
// The longest a kill waits after the saves began: long enough for a few dozen
// saves, so that the kills land at every stage of one.
constexpr int kLongestDelayUs = 20000;

struct SaveKind {
    const char* name;
    fs::path file;                 // the file the save replaces
    std::function<void(int)> save; // saves version 0 or 1 of it
    // What the file holds, as the program reads it (the same content is written
    // differently each time).
    std::function<std::string()> read;
};

// Runs `kind`'s saves in a child process, alternating the versions, and kills it
// after `delayUs`.
void killDuringSaves(const SaveKind& kind, int delayUs) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int version = 1;; version ^= 1)
            kind.save(version);
    }
    ::usleep(useconds_t(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << kind.name << ": the saves ended by themselves";
}

std::string pictureBytes(int version, int size) {
    std::string bytes(std::size_t(size), char('a' + version));
    bytes.replace(0, 4, "\xff\xd8\xff\xe0");
    return bytes;
}

std::vector<PackageRecord> packageVersion(int version) {
    std::vector<PackageRecord> records;
    for (int i = 0; i < 400; ++i) {
        PackageRecord record;
        record.imageName = "picture " + std::to_string(i);
        record.imageUrl = "http://example.org/" + std::to_string(i) + ".jpg";
        record.description = version == 0 ? "old text" : "new text, longer than the old";
        record.madeOn = "2024-05-01 10:00";
        records.push_back(record);
    }
    return records;
}

TEST(KilledSaves, EveryFileIsOldOrNewAndNothingIsLeftAfterTheNextStart) {
    ProgramFolder program;
    const fs::path programFolder = program.path().toStdString();
    const fs::path data = programFolder / "data";
    // The user's folders; saved pictures on another file system where there is
    // one, so that the save copies rather than renames.
    QTemporaryDir userDir;
    const fs::path user = userDir.path().toStdString();
    QTemporaryDir otherDir(fs::is_directory("/dev/shm") ? QStringLiteral("/dev/shm/kelvaro-XXXXXX")
                                                        : QString());
    const fs::path saved = otherDir.path().toStdString();

    const DescriptionStore store(data);
    // The store file holds the records of many other pictures of the same name.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(
            store.write({"sunset.jpg", "/photos/" + std::to_string(i) + "/", "x", "y"}).ok());
    const fs::path download = programFolder / "download.dat";
    const std::vector<SaveKind> kinds = {
        {"describe", data / "sunset.dat",
         [&](int version) {
             (void)store.write(
                 {"sunset.jpg", "/photos/mine/", version == 0 ? "old" : "new and longer", "k"});
         },
         // The picture's description, and every other picture's record still there.
         [&] {
             std::size_t records = 0;
             store.forEachRecord([&](const DescriptionRecord&) { return ++records > 0; });
             const auto mine = store.load("sunset.jpg", "/photos/mine/");
             return (mine ? mine->description : "none") + ", records: " + std::to_string(records);
         }},
        {"options", programFolder / kSettingsFileName,
         [&](int version) {
             (void)saveSettings(programFolder / kSettingsFileName,
                                Settings{version == 0 ? "5" : "12", "1", "0", "", "", ""});
         },
         // Each save scrambles the settings anew: they are compared as read.
         [&] {
             Settings read;
             const auto loaded = loadSettings(programFolder / kSettingsFileName, read);
             return loaded == SettingsLoad::loaded ? read.seconds : std::string("damaged");
         }},
        {"package creation", user / "shop.kvf",
         [&](int version) { (void)writePackage(user / "shop.kvf", packageVersion(version)); },
         [&] {
             const auto records = readPackageRecords(user / "shop.kvf");
             if (!records)
                 return std::string("unreadable");
             std::string read;
             for (const auto& raw : *records) {
                 const auto record = decodePackageRecord(raw);
                 read +=
                     record ? record->imageName + ": " + record->description + "\n" : "damaged\n";
             }
             return read;
         }},
        {"save picture", saved / "sunset.jpg",
         [&](int version) {
             put(download, pictureBytes(version, 300'000));
             (void)moveReplacing(download, saved / "sunset.jpg");
         },
         [&] { return contents(saved / "sunset.jpg"); }},
    };

    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> delay(0, kLongestDelayUs);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto& read = kind.read;
        kind.save(1);
        const auto newer = read();
        kind.save(0);
        const auto older = read();
        ASSERT_NE(older, newer);
        int torn = 0;
        for (int kill = 0; kill < kKillsPerKind; ++kill) {
            killDuringSaves(kind, delay(random));
            const auto now = read();
            torn += now == older || now == newer ? 0 : 1;
        }
        EXPECT_EQ(torn, 0) << "files neither old nor new";
    }

    // Files in the user's folders: their next save clears what the killed ones
    // left.
    const std::vector<fs::path> folders = {programFolder, data, user, saved};
    std::size_t left = 0;
    for (const auto& folder : folders)
        left += leftoversIn(folder).size();
    std::cout << "the kills left " << left << " temporary files" << std::endl;
    ageLeftovers(folders);
    // Saved at once, not kept waiting on a lock a killed save left.
    const auto packageSaved = writePackage(user / "shop.kvf", packageVersion(0));
    EXPECT_TRUE(packageSaved.ok()) << packageSaved.failure().message;
    kinds[3].save(0);
    EXPECT_TRUE(leftoversIn(user).empty());
    EXPECT_TRUE(leftoversIn(saved).empty());

    // The program's own files: the next start clears them, and starts on what
    // the killed saves left.
    const auto programFile = programFolder / "kelvaro";
    fs::copy_file(KELVARO_PROGRAM, programFile);
    QProcess kelvaro;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kelvaro.setProcessEnvironment(environment);
    kelvaro.start(QString::fromStdString(programFile.string()), {});
    ASSERT_TRUE(kelvaro.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 &&
           (!leftoversIn(programFolder).empty() || !leftoversIn(data).empty()) &&
           kelvaro.state() == QProcess::Running)
        QTest::qWait(50);
    // Still running: it started on the files the kills left.
    EXPECT_EQ(kelvaro.state(), QProcess::Running) << kelvaro.readAllStandardError().toStdString();
    kelvaro.kill();
    kelvaro.waitForFinished(5000);
    EXPECT_TRUE(leftoversIn(programFolder).empty());
    EXPECT_TRUE(leftoversIn(data).empty());
}

} // namespace
} // namespace kelvaro::testing
