// Saves killed halfway in the real program, driven as a person drives it: on a
// private X server the program saves through its windows (the describe dialog,
// the options' Save Settings, Create .KVF, a package's picture fetched from a web
// server on 127.0.0.1 and saved on another file system) and is killed with SIGKILL
// a random few milliseconds after the key that saves. The file the save replaces
// is then its old or its new version as the program reads it, never torn; what
// the killed save left behind is gone after the next start (the program's own
// files) or the next save of the same file (in the user's folders).
// app/killedsaves_test kills the same saves many more times, made by a process of
// its own.

#include "package/packagerecord.h"
#include "platform/paths.h"
#include "session.h"
#include "storage/descriptionstore.h"
#include "storage/settings.h"
#include "support/bytefiles.h"
#include "support/leftoverfiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <thread>

namespace kelvaro::e2e {
namespace {

namespace fs = std::filesystem;
using testing::leftoversIn;

// Each kill costs a start of the program, three seconds of them its splash.
constexpr int kKillsPerKind = 4;
// The saves of one start; the kill comes after one of them, picked at random.
constexpr int kSavesPerStart = 3;
// The longest a kill waits after the key that saves is given (xdotool started to
// send it): the key reaches the program a few milliseconds later, and its save
// takes a few more, so that the kills land before, during and after the saves.
constexpr int kLongestDelayUs = 30000;

const QString kCreateTitle = QStringLiteral("ZE4: Create a .KVF");
const QString kSavePackageTitle = QStringLiteral("Save package");
const QString kSavePictureTitle = QStringLiteral("Save picture");
const QString kOptionsChangedTitle = QStringLiteral("ZE4: Options [changed]");
// The options window's client area below its menu bar, and its seconds box.
constexpr int kOptionsClientHeight = 232;
constexpr QRect kSaverseconds{170, 9, 33, 22};
// The package creation dialog's description for pictures without one, and its button.
constexpr QRect kTxtkvfdesc{9, 261, 460, 22};
constexpr QRect kCreateKvf{389, 420, 80, 24};
// The folder packaged: a picture to start on and files named as JPEGs, enough for
// a package of a few hundred kilobytes, which takes a while to write.
constexpr int kPackagedFiles = 250;

fs::path programFolder(const Session& s) {
    return toFsPath(s.programFolderPath());
}

fs::path dataFolder(const Session& s) {
    return programFolder(s) / "data";
}

// One kind of save, as a person makes it.
struct SaveKind {
    const char* name;
    const char* startFile; // the file on the program's command line
    std::function<void(Session&)> setUp;
    // After each start: opens the window the saves are made in.
    std::function<void(Session&)> open;
    // Everything up to the key that saves version 0 or 1.
    std::function<void(Session&, int)> prepare;
    const char* saveKey;
    // "" once a person sees the save over.
    std::function<QString(Session&)> saved;
    std::function<fs::path(const Session&)> file; // the file the save replaces
    // What the file holds, as the program reads it.
    std::function<std::string(const Session&)> read;
};

QString shownUnless(Session& s, bool done) {
    return done ? QString() : s.shownWindows();
}

// Gives the main window the keyboard and presses `keys`, which open `window`.
void openWith(Session& s, const QString& keys, const std::function<bool()>& window) {
    focusMain(s);
    s.screen().key(keys);
    s.expect("the window the shortcut opens", [&] { return shownUnless(s, window()); });
}

// Enter in the file dialog, a file of the name there: asked whether to replace
// it, No the default, Tab goes to Yes, for the key that saves.
void answerReplaceWithYes(Session& s) {
    s.screen().key(QStringLiteral("Return"));
    s.expect("the question whether to replace the file",
             [&] { return shownUnless(s, s.messageBox().has_value()); });
    expectKeyboard(s, s.messageBox());
    s.screen().key(QStringLiteral("Tab"));
}

const std::array<QString, 2> kDescriptions = {QStringLiteral("old harbour"),
                                              QStringLiteral("new harbour at dawn")};

SaveKind describeKind() {
    return {
        "describe",
        kRed.name,
        [](Session& s) {
            // The store file holds the records of a.bmp in many other folders.
            const DescriptionStore store(dataFolder(s));
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(
                    store.write({"a.bmp", "/photos/" + std::to_string(i) + "/", "x", "y"}).ok());
        },
        [](Session&) {},
        [](Session& s, int version) {
            s.screen().click(mainControl(s, kTxtdata).center());
            s.expect("the describe dialog",
                     [&] { return shownUnless(s, s.describeWindow().has_value()); });
            clickToType(s, s.describeWindow(), describeControl(s, kTxtdescription));
            s.screen().key(QStringLiteral("ctrl+a"));
            s.screen().type(kDescriptions[std::size_t(version)]);
        },
        "Return",
        [](Session& s) { return shownUnless(s, !s.describeWindow()); },
        [](const Session& s) { return dataFolder(s) / "a.dat"; },
        [](const Session& s) {
            std::string read;
            DescriptionStore(dataFolder(s)).forEachRecord([&](const DescriptionRecord& record) {
                read += record.fileName + " in " + record.folder + ": " + record.description +
                        " / " + record.keywords + "\n";
                return true;
            });
            return read;
        },
    };
}

std::optional<ShownWindow> optionsWindow(const Session& s) {
    return s.find([](const ShownWindow& w) {
        return w.title == kOptionsTitle || w.title == kOptionsChangedTitle;
    });
}

const std::array<QString, 2> kSeconds = {QStringLiteral("5"), QStringLiteral("12")};

SaveKind optionsKind() {
    return {
        "options",
        kRed.name,
        [](Session&) {},
        [](Session& s) {
            openWith(s, QStringLiteral("ctrl+o"), [&] { return optionsWindow(s).has_value(); });
            expectKeyboard(s, optionsWindow(s));
        },
        [](Session& s, int version) {
            const auto window = optionsWindow(s);
            ASSERT_TRUE(window) << s.shownWindows().toStdString();
            const QPoint client(window->rect.left(),
                                window->rect.bottom() + 1 - kOptionsClientHeight);
            clickToType(s, window, kSaverseconds.translated(client));
            s.screen().key(QStringLiteral("ctrl+a"));
            s.screen().type(kSeconds[std::size_t(version)]);
        },
        "ctrl+s",
        // The title loses its mark of changes once they are saved.
        [](Session& s) { return shownUnless(s, s.titled(kOptionsTitle).has_value()); },
        [](const Session& s) { return programFolder(s) / kSettingsFileName; },
        // Each save scrambles the settings anew: they are compared as read.
        [](const Session& s) {
            Settings read;
            if (loadSettings(programFolder(s) / kSettingsFileName, read) != SettingsLoad::loaded)
                return std::string("not loaded");
            return read.seconds + ", " + read.firstimage + ", " + read.loop + ", " + read.password +
                   ", " + read.browser + ", " + read.editor;
        },
    };
}

fs::path packageFile(const Session& s) {
    return toFsPath(s.pictureFile(QStringLiteral("shop/made.kvf")));
}

const std::array<QString, 2> kGenericDescriptions = {QStringLiteral("old stock"),
                                                     QStringLiteral("new stock in")};

SaveKind packageKind() {
    return {
        "package_creation",
        "shop/cover.bmp",
        [](Session& s) {
            ASSERT_TRUE(QDir().mkpath(s.pictureFile(QStringLiteral("shop"))));
            testing::writePicture(s.pictureFile(QStringLiteral("shop/cover.bmp")), 40, 30);
            for (int i = 0; i < kPackagedFiles; ++i) {
                QFile picture(
                    s.pictureFile(QStringLiteral("shop/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
                ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
            }
        },
        [](Session& s) {
            openWith(s, QStringLiteral("ctrl+c"),
                     [&] { return s.titled(kCreateTitle).has_value(); });
            expectKeyboard(s, s.titled(kCreateTitle));
        },
        [](Session& s, int version) {
            const auto dialog = s.titled(kCreateTitle);
            ASSERT_TRUE(dialog) << s.shownWindows().toStdString();
            clickToType(s, dialog, Session::inDialog(*dialog, kTxtkvfdesc));
            s.screen().key(QStringLiteral("ctrl+a"));
            s.screen().type(kGenericDescriptions[std::size_t(version)]);
            s.screen().click(Session::inDialog(*dialog, kCreateKvf).center());
            s.expect("the file dialog",
                     [&] { return shownUnless(s, s.titled(kSavePackageTitle).has_value()); });
            expectKeyboard(s, s.titled(kSavePackageTitle));
            // The dialog opens in the folder packaged.
            s.screen().key(QStringLiteral("ctrl+a"));
            s.screen().type(QStringLiteral("made.kvf"));
            if (fs::exists(packageFile(s)))
                answerReplaceWithYes(s);
        },
        "Return",
        [](Session& s) { return shownUnless(s, !s.titled(kSavePackageTitle) && !s.messageBox()); },
        packageFile,
        // Every record but the time it was made, which changes by the minute.
        [](const Session& s) {
            const auto records = readPackageRecords(packageFile(s));
            if (!records)
                return std::string("unreadable");
            std::string read;
            for (const auto& raw : *records) {
                const auto record = decodePackageRecord(raw);
                read += record ? record->imageName + " at " + record->imageUrl + ": " +
                                     record->description + "\n"
                               : std::string("damaged\n");
            }
            return read;
        },
    };
}

fs::path savedPicture(const Session& s) {
    return toFsPath(s.elsewhereFile(QStringLiteral("saved.png")));
}

// The package's pictures, fetched from the test's web server: version 0 or 1.
const std::array<const Picture*, 2> kFetched = {&kMeadow, &kSky};
const std::array<int, 2> kFetchedRows = {kRowMeadow, kRowSky};

SaveKind savePictureKind() {
    return {
        "save_picture",
        "packages/open.kvf",
        [](Session& s) {
            // The fixture's package, its pictures allowed to be saved.
            std::vector<PackageRecord> records;
            for (const auto* picture : kFetched) {
                const auto name = QString::fromLatin1(picture->name);
                records.push_back({0, s.web().url(name).toStdString(),
                                   name.mid(1, name.indexOf(QLatin1Char('.')) - 1).toStdString(),
                                   "", "", true, "", "", false, false});
            }
            ASSERT_TRUE(
                writePackage(toFsPath(s.pictureFile(QStringLiteral("packages/open.kvf"))), records)
                    .ok());
        },
        [](Session& s) {
            s.expect("the package's two pictures listed",
                     [&] { return s.listShows(mainControl(s, kKvflist), 2, -1); });
        },
        [](Session& s, int version) {
            const auto& picture = *kFetched[std::size_t(version)];
            s.screen().click(s.row(mainControl(s, kKvflist), kFetchedRows[std::size_t(version)]));
            s.expect("the fetched picture", [&] { return s.imageShows(picture); });
            openWith(s, QStringLiteral("ctrl+s"),
                     [&] { return s.titled(kSavePictureTitle).has_value(); });
            expectKeyboard(s, s.titled(kSavePictureTitle));
            s.screen().key(QStringLiteral("ctrl+a"));
            s.screen().type(QString::fromStdString(savedPicture(s).string()));
            if (fs::exists(savedPicture(s)))
                answerReplaceWithYes(s);
        },
        "Return",
        [](Session& s) { return shownUnless(s, !s.titled(kSavePictureTitle) && !s.messageBox()); },
        savedPicture,
        // The picture, byte for byte.
        [](const Session& s) { return testing::contents(savedPicture(s)); },
    };
}

std::vector<SaveKind> kinds() {
    return {describeKind(), optionsKind(), packageKind(), savePictureKind()};
}

void PrintTo(const SaveKind& kind, std::ostream* out) {
    *out << kind.name;
}

// KELVARO_KILL_SEED repeats a run whose seed a failure printed.
unsigned seedOfRun() {
    if (const char* given = std::getenv("KELVARO_KILL_SEED"))
        return unsigned(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

class KilledSavesOnScreen : public ::testing::TestWithParam<SaveKind> {
protected:
    // Makes a save of `version` to its end, as a person sees it and as the file
    // holds it, and learns what the file holds then.
    void saveToTheEnd(Session& s, int version) {
        const auto& kind = GetParam();
        const auto before = kind.read(s);
        kind.prepare(s, version);
        s.screen().key(QString::fromLatin1(kind.saveKey));
        s.expect("the save over", [&] { return kind.saved(s); });
        auto& expected = known_[std::size_t(version)];
        s.expect("the file's new version", [&]() -> QString {
            const auto now = kind.read(s);
            const bool isNew = expected.empty() ? now != before : now == expected;
            return isNew ? QString() : QString::fromStdString(now);
        });
        expected = kind.read(s);
        held_ = version;
        // A save to its end leaves nothing beside its file: a start cleared the
        // program's own folders, and the save what killed saves of it left.
        EXPECT_EQ(leftoversIn(kind.file(s).parent_path()).size(), 0u) << "after a save";
    }

    std::array<std::string, 2> known_; // the file's versions as read, once learnt
    int held_ = 0;                     // the version the file holds
};

TEST_P(KilledSavesOnScreen, EveryFileIsOldOrNewAndNothingIsLeftBehind) {
    const auto& kind = GetParam();
    const auto seed = seedOfRun();
    std::cout << "[ seed     ] " << seed << " (KELVARO_KILL_SEED=" << seed << " repeats the run)"
              << std::endl;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> savesBeforeKill(0, kSavesPerStart - 1);
    std::uniform_int_distribution<int> delay(0, kLongestDelayUs);

    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    Session s(screen, kSettings);
    kind.setUp(s);
    ASSERT_FALSE(HasFailure());
    const auto folder = kind.file(s).parent_path();
    std::vector<fs::path> folders = {programFolder(s), dataFolder(s)};
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    const auto failed = [&](const std::string& at) {
        s.report(QStringLiteral("killedsaves_%1").arg(QLatin1String(kind.name)));
        return "at " + at;
    };

    std::array<int, 2> outcomes{}; // kills that left the old version, the new one
    for (int start = 0; start <= kKillsPerKind; ++start) {
        s.start(QString::fromLatin1(kind.startFile));
        // The program's start clears what the killed saves left in its folders.
        EXPECT_EQ(leftoversIn(programFolder(s)).size(), 0u) << "after a start";
        EXPECT_EQ(leftoversIn(dataFolder(s)).size(), 0u) << "after a start";
        kind.open(s);
        ASSERT_FALSE(HasFailure()) << failed("start " + std::to_string(start));
        if (start == 0) {
            // Both versions, saved to their end, as they read.
            saveToTheEnd(s, 1);
            saveToTheEnd(s, 0);
            ASSERT_FALSE(HasFailure()) << failed("the first saves");
            ASSERT_NE(known_[0], known_[1]);
        }
        if (start == kKillsPerKind) {
            // The last start: the next save of the file clears what was left beside it.
            saveToTheEnd(s, 1 - held_);
            ASSERT_FALSE(HasFailure()) << failed("the save after the last kill");
            break;
        }
        const int before = savesBeforeKill(random);
        for (int save = 0; save < before; ++save)
            saveToTheEnd(s, 1 - held_);
        ASSERT_FALSE(HasFailure()) << failed("the saves of start " + std::to_string(start));

        const int version = 1 - held_;
        const int delayUs = delay(random);
        kind.prepare(s, version);
        ASSERT_FALSE(HasFailure()) << failed("the save killed");
        s.screen().keyThen(QString::fromLatin1(kind.saveKey), [&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            s.kill();
        });

        const auto now = kind.read(s);
        const bool isOld = now == known_[std::size_t(held_)];
        const bool isNew = now == known_[std::size_t(version)];
        ++outcomes[isNew ? 1 : 0];
        EXPECT_TRUE(isOld || isNew) << "the file is neither old nor new:\n" << now;
        if (isNew)
            held_ = version;
        std::size_t left = 0;
        for (const auto& each : folders)
            left += leftoversIn(each).size();
        std::cout << "[ kill     ] save " << before + 1 << " of start " << start + 1 << ", "
                  << delayUs / 1000.0 << " ms after the key: the file holds its "
                  << (isNew   ? "new"
                      : isOld ? "old"
                              : "torn")
                  << " version, " << left << " temporary files left" << std::endl;
        testing::ageLeftovers(folders);
    }
    std::cout << "[ kills    ] " << outcomes[0] << " left the old version, " << outcomes[1]
              << " the new one" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Kelvaro, KilledSavesOnScreen, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvaro::e2e
