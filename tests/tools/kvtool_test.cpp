/*
 * Runs the kvtool program as a separate process and checks its exit code, output and messages,
 * often against files that the program's own storage code writes or reads in the test. The helper
 * kvtool() feeds standard input and collects both output streams; lines() turns output of one JSON
 * object per line into objects. The tests cover the stored text encoding, settings, descriptions
 * and packages. Several set two writers, a held or left lock, damaged records or enormous files
 * against the same formats.
 */
#include "package/packagerecord.h"
#include "storage/descriptionstore.h"
#include "storage/settings.h"

#include "boundedmemory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <thread>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

struct Result {
    // Stays -1 unless a run fills it in, so a forgotten result does not look like success.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Address space kvtool may use in the tests of huge files: far less than they hold.
constexpr rlim_t kToolMemory = 512u << 20;

// Runs the tool to its end, waiting at most 30 seconds. A tool that crashes gives -1, which passes
// a check for "not 0" but not one for a particular code.
Result kvtool(const QStringList& arguments, const QByteArray& input = {},
              bool boundMemory = false) {
    QProcess process;
    if (boundMemory) {
        // The modifier runs in the child process between fork and exec, so the limit binds the
        // tool and not the test itself. Setting the hard limit along with the soft one keeps the
        // tool from raising it again.
        process.setChildProcessModifier([] {
            const rlimit bound{kToolMemory, kToolMemory};
            ::setrlimit(RLIMIT_AS, &bound);
        });
    }
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    process.write(input);
    // The channel closes once the input is written; without this a tool reading standard input to
    // its end would wait for more.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A line that is not a JSON object still yields an empty object, so it counts towards the number
// of lines and then fails the checks of its fields.
QList<QJsonObject> lines(const QByteArray& out) {
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        // The newline that ends the output leaves an empty last piece after the split.
        if (!line.isEmpty()) {
            objects.append(QJsonDocument::fromJson(line).object());
        }
    }
    return objects;
}

class Kvtool : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(Kvtool, EncodeAndDecodeAreEachOthersReverse) {
    // Holds a two-byte and a three-byte UTF-8 character, a line break and a space after it, all of
    // which must survive the round trip.
    const QByteArray text = "caf\xc3\xa9 \xe6\x97\xa5\n two lines";
    const Result encoded = kvtool({"encode"}, text);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
    EXPECT_EQ(encoded.out.size(), 252);
    // Blanks around the encoded field must not disturb decoding.
    const Result decoded = kvtool({"decode"}, "  " + encoded.out + "  ");
    ASSERT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, text);

    const Result bad = kvtool({"decode"}, "not a stored field");
    // A failed decode reports on the error stream and leaves standard output empty, so a caller
    // cannot take half a result for text.
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_FALSE(bad.err.isEmpty());
}

TEST_F(Kvtool, ProgramFolderComesWithDefaultSettings) {
    // Without a path the tool reads the settings that belong to its own program folder.
    const Result run = kvtool({"settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto objects = lines(run.out);
    ASSERT_EQ(objects.size(), 1);
    const QJsonObject& s = objects[0];
    EXPECT_EQ(s["seconds"].toString(), "5");
    EXPECT_EQ(s["firstimage"].toString(), "1");
    EXPECT_EQ(s["loop"].toString(), "0");
    EXPECT_EQ(s["password"].toString(), "not set");
    EXPECT_EQ(s["editor"].toString(), "");
    const QString browser = s["browser"].toString();
    // The browser depends on the machine: either none is set or the path has to exist.
    EXPECT_TRUE(browser.isEmpty() || fs::exists(browser.toStdString())) << browser.toStdString();
}

TEST_F(Kvtool, PasswordIsShownOnlyAsSetOrNotSet) {
    const struct {
        const char* password;
        const char* shown;
    } cases[] = {{"", "not set"}, {"   ", "not set"}, {"s3cret", "set"}};
    // Each round saves over the same file, so the last one leaves a real password in it before the
    // file is emptied below.
    const fs::path file = path("settings.dat").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        ASSERT_TRUE(saveSettings(file, {"5", "1", "0", c.password, "", ""}));
        const Result run = kvtool({"settings", path("settings.dat")});
        ASSERT_EQ(run.exitCode, 0);
        // value(0) gives an empty object if nothing was printed, so the comparison fails without
        // reading past the list.
        EXPECT_EQ(lines(run.out).value(0)["password"].toString(), c.shown);
        EXPECT_FALSE(run.out.contains("s3cret"));
    }
    // Opening with trunc leaves an empty file, which must be refused just like one that does not
    // exist.
    std::ofstream(file, std::ios::trunc).close();
    EXPECT_NE(kvtool({"settings", path("settings.dat")}).exitCode, 0);
    EXPECT_NE(kvtool({"settings", path("none.dat")}).exitCode, 0);
}

// Two writers at once on one store file, the program's store code and kvtool, each
// writing records of its own: every write acknowledged is in the file afterwards.
TEST_F(Kvtool, TwoWritersOnOneStoreFileLoseNothing) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    const QString data = path("data");
    constexpr int kWrites = 150;
    std::atomic<int> programWrites = 0;
    // Atomic because the main thread sets it while the writing thread reads it.
    std::atomic<bool> toolDone = false;
    // The program's writes go on as long as kvtool's do.
    std::thread program([&] {
        const DescriptionStore store(data.toStdString());
        // Makes at least 150 writes and goes on until the tool is done, so each run of kvtool has
        // a competitor.
        for (int i = 0; i < kWrites || !toolDone; ++i) {
            const auto folder = "/program/" + std::to_string(i) + "/";
            if (store.write({"a.jpg", folder, "program " + std::to_string(i), "k"}))
                ++programWrites;
            // A person describes one picture after another, never all at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int toolWrites = 0;
    for (int i = 0; i < kWrites; ++i) {
        const auto n = QString::number(i);
        // a.gif and a.jpg share the store file a.dat, and each call is a new process, so the
        // writers can only be kept apart by something that works between processes.
        const Result run =
            kvtool({"describe", data, "a.gif", "/tool/" + n + "/", "tool " + n, "k"});
        // A refused write is recorded without leaving the test: returning here would destroy a
        // thread that is still joinable and end the whole test program.
        if (run.exitCode == 0)
            ++toolWrites;
        else
            ADD_FAILURE() << run.err.toStdString();
    }
    // Has to come before join(), or the thread would go on writing for ever.
    toolDone = true;
    program.join();
    EXPECT_GE(programWrites, kWrites);
    EXPECT_EQ(toolWrites, kWrites);

    const DescriptionStore store(data.toStdString());
    int lost = 0;
    // The comparison is made before the addition, so each missing or altered description adds one.
    for (int i = 0; i < programWrites; ++i)
        lost += store.findDescription("a.jpg", "/program/" + std::to_string(i) + "/") !=
                "program " + std::to_string(i);
    for (int i = 0; i < toolWrites; ++i)
        lost += store.findDescription("a.gif", "/tool/" + std::to_string(i) + "/") !=
                "tool " + std::to_string(i);
    EXPECT_EQ(lost, 0) << "of " << programWrites + toolWrites << " writes";
    // Hidden files are listed too, so a lock or temporary file left behind would show up.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"a.dat"});
}

// Two writers changing different settings of one settings file: neither ever finds
// its own last change undone by the other.
TEST_F(Kvtool, TwoWritersOnOneSettingsFileLoseNothing) {
    const fs::path file = path("settings.dat").toStdString();
    // The starting values match what each writer takes as its `last`: "0" for the seconds and an
    // empty editor.
    ASSERT_TRUE(saveSettings(file, {"0", "1", "0", "", "", ""}));
    constexpr int kWrites = 300;
    // The member pointer picks the setting, so both threads run the same code on different fields
    // of one file.
    const auto writer = [&](std::string Settings::*field, std::atomic<int>& lost) {
        std::string last = field == &Settings::seconds ? "0" : "";
        for (int i = 1; i <= kWrites; ++i) {
            const auto changed = updateSettings(file, [&](Settings& now) {
                // If the other writer saved a stale copy, this field falls back. After writing
                // "7", finding "6" here counts as one loss.
                lost += now.*field != last;
                now.*field = std::to_string(i);
            });
            // A fatal failure leaves just this lambda, so the other writer carries on and both
            // threads are still joined.
            ASSERT_TRUE(changed) << changed.failure().message;
            last = std::to_string(i);
        }
    };
    std::atomic<int> lostSeconds = 0;
    std::atomic<int> lostEditor = 0;
    // std::thread copies its arguments; std::ref makes the writer count into the variable checked
    // below.
    std::thread seconds(writer, &Settings::seconds, std::ref(lostSeconds));
    std::thread editor(writer, &Settings::editor, std::ref(lostEditor));
    seconds.join();
    editor.join();
    EXPECT_EQ(lostSeconds + lostEditor, 0);
    Settings now;
    ASSERT_EQ(loadSettings(file, now), SettingsLoad::loaded);
    EXPECT_EQ(now.seconds, std::to_string(kWrites));
    EXPECT_EQ(now.editor, std::to_string(kWrites));
    // Neither writer touches this setting, so it must come through all 600 updates unchanged.
    EXPECT_EQ(now.firstimage, "1");
}

// A writer that finds the lock held by a live writer waits, then gives up with a
// clear message and changes nothing; a lock left by a process that is gone is
// taken over.
TEST_F(Kvtool, ALockHeldTooLongRefusesTheWriteAndALeftLockIsTakenOver) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    const QString data = path("data");
    const QString lockPath = data + "/a.dat.lock";
    {
        QLockFile held(lockPath);
        // The test process itself is the live owner, and tryLock(0) takes the lock without
        // waiting.
        ASSERT_TRUE(held.tryLock(0));
        const Result refused = kvtool({"describe", data, "a.jpg", "/x/", "d", "k"});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(
            refused.err.contains("is being changed by another copy of Kelvaro or by kvtool"))
            << refused.err.toStdString();
        // The refused write must not even create the store file. Leaving this block then releases
        // the lock and removes its file, making room for the handmade one.
        EXPECT_FALSE(QFileInfo::exists(data + "/a.dat"));
    }
    // A lock whose owner has ended: a process that no longer runs.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process is still known: after waitForFinished() processId() gives 0.
    const auto endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QFile left(lockPath);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // Laid out like a QLockFile lock: process id, program name, host name. The host has to be this
    // machine, since a process id says nothing about a process elsewhere.
    left.write(QByteArray::number(endedId) + "\nkvtool\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    left.close();
    const Result run = kvtool({"describe", data, "a.jpg", "/x/", "d", "k"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The tool took the lock over and also removed it when it was done.
    EXPECT_FALSE(QFileInfo::exists(lockPath));

    // The same lock, and beside it the empty file a writer killed while taking
    // such a lock over leaves, from a few seconds ago.
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(endedId) + "\nkvtool\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    left.close();
    // QLockFile guards the removal of a stale lock with a second lock file of this name.
    const QString takingOver = lockPath + ".rmlock";
    QFile emptied(takingOver);
    ASSERT_TRUE(emptied.open(QIODevice::WriteOnly));
    emptied.close();
    // Dated five seconds back so that it passes for one left behind and not for one just being
    // made.
    fs::last_write_time(takingOver.toStdString(),
                        fs::file_time_type::clock::now() - std::chrono::seconds(5));
    const Result again = kvtool({"describe", data, "a.jpg", "/x/", "d2", "k"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

TEST_F(Kvtool, DescribeWritesWhatStoreLists) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    const QString data = path("data");
    ASSERT_EQ(kvtool({"describe", data, "sunset.jpg", "/a/", "red sky", "sun"}).exitCode, 0);
    ASSERT_EQ(kvtool({"describe", data, "sunset.gif", "/a/", "the gif", "gif"}).exitCode, 0);
    // A name may neither lead into another folder nor lack a picture's ending.
    for (const QString name : {"../sunset.jpg", "abc", "a/b.jpg"}) {
        const Result refused = kvtool({"describe", data, name, "/a/", "d", "k"});
        EXPECT_NE(refused.exitCode, 0) << name.toStdString();
        EXPECT_FALSE(refused.err.isEmpty());
    }
    // This is the place beside data/ that "../sunset.jpg" would have reached.
    EXPECT_FALSE(fs::exists(path("sunset.dat").toStdString()));

    const Result run = kvtool({"store", data});
    ASSERT_EQ(run.exitCode, 0);
    const auto objects = lines(run.out);
    ASSERT_EQ(objects.size(), 2);
    QStringList descriptions;
    for (const QJsonObject& object : objects) {
        descriptions.append(object["description"].toString());
    }
    // Sorted so that the check does not depend on the order in which the tool lists the two
    // records.
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{"red sky", "the gif"}));
    EXPECT_EQ(objects[0]["folder"].toString(), "/a/");
}

TEST_F(Kvtool, PackageShowsEveryFieldAndFlag) {
    const fs::path file = path("p.kvf").toStdString();
    // The same value is written twice, yet the second is expected back as number 2: the numbers
    // follow the position in the file.
    const PackageRecord record{0,     "http://h/a.gif", "a",   "desc", "http://h/", true,
                               "now", "Kelvaro 4.0.4",  false, true};
    ASSERT_TRUE(writePackage(file, {record, record}));
    Result run = kvtool({"package", path("p.kvf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto objects = lines(run.out);
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject expected{{"record", 2},
                               {"record_no", 2},
                               {"image_url", "http://h/a.gif"},
                               {"image_name", "a"},
                               {"description", "desc"},
                               {"home_url", "http://h/"},
                               {"allow_save", true},
                               {"made_on", "now"},
                               {"creator", "Kelvaro 4.0.4"},
                               {"login_required", false},
                               {"mature", true}};
    EXPECT_EQ(objects[1], expected);

    // A record that does not decode is reported; the others are still shown.
    std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
        .write(" ", 1)
        .seekp(2)
        .write(std::string(254, ' ').data(), 254);
    // The blanks cover byte 0 and bytes 2 to 255 of a file opened without truncation. Record 1 no
    // longer decodes, while record 2 is untouched and still printed, and the exit code reports the
    // damage.
    run = kvtool({"package", path("p.kvf")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(lines(run.out).size(), 1);
    EXPECT_TRUE(run.err.contains("record 1"));
}

TEST_F(Kvtool, DescribeKeepsEveryKeyApartAndRefusesOneTooLong) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    const QString data = path("data");
    const QStringList folders = {"/photos/\u6771\u4eac/", "/photos/\u5927\u962a/", "/photos/?\?/",
                                 "/&#65;/", "/A/"};
    for (const QString& folder : folders) {
        const Result run = kvtool({"describe", data, "a.jpg", folder, folder + " \U0001F600", "k"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // 1 + 251 + 1 = 253 characters. Cutting the key to fit could make it equal to another
    // folder's, so the write has to be refused.
    const QString tooLong = QStringLiteral("/") + QString(251, QLatin1Char('f')) + "/";
    const Result refused = kvtool({"describe", data, "a.jpg", tooLong, "cut", "k"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("too long")) << refused.err.toStdString();

    QStringList listed;
    for (const QJsonObject& object : lines(kvtool({"store", data}).out)) {
        // Each description repeats its own folder, so a record filed under the wrong key shows at
        // once. The emoji lies outside the basic plane and takes two UTF-16 units.
        EXPECT_EQ(object["description"].toString(), object["folder"].toString() + " \U0001F600");
        listed.append(object["folder"].toString());
    }
    // Equality also proves that the records keep the order of writing and that the refused one
    // left no trace.
    EXPECT_EQ(listed, folders);
}

TEST_F(Kvtool, HugeFilesAreReadUpToTheirBoundInSmallMemoryWithAMessage) {
    // The limit set in kvtool() is what makes this test meaningful, so without it the test is
    // skipped.
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    // 30 GiB against the 512 MiB the tool may use. Each file starts with valid contents and is
    // then extended with zero bytes, which file systems with sparse files do not store.
    constexpr std::uintmax_t kHuge = 30ull << 30;
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    ASSERT_EQ(kvtool({"describe", path("data"), "a.jpg", "/", "d", "k"}).exitCode, 0);
    fs::resize_file(path("data/a.dat").toStdString(), kHuge);
    ASSERT_TRUE(saveSettings(path("settings.dat").toStdString(), {"5", "1", "0", "", "", ""}));
    fs::resize_file(path("settings.dat").toStdString(), kHuge);
    ASSERT_TRUE(writePackage(path("p.kvf").toStdString(), {PackageRecord{}}));
    fs::resize_file(path("p.kvf").toStdString(), kHuge);

    // In the package, record 1 is valid and the zeros after it are not: of the 1000000 records
    // read, 999999 are damaged. Record 11 is the tenth damaged one. Settings and store still
    // succeed with a warning, while the damaged package ends with 1.
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList messages;
    } cases[] = {
        {{"settings", path("settings.dat")}, 0, {"larger than any settings file"}},
        {{"store", path("data")}, 0, {"holds more than 100000 records"}},
        {{"package", path("p.kvf")},
         1,
         {"holds more than 1000000 records", "record 11: ", "999999 damaged records in all"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result run = kvtool(c.arguments, {}, true);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        for (const QString& message : c.messages)
            EXPECT_TRUE(run.err.contains(message.toUtf8())) << run.err.toStdString();
        // Damaged records must be summed up, not reported one line each, or this run would print
        // almost a million lines.
        EXPECT_LT(run.err.count('\n'), 20);
    }
}

} // namespace
} // namespace kelvaro
