// Two copies of the program on one program folder, as a person who opens Kelvaro
// twice has them: what one saves, the other neither undoes nor ignores.

#include "core/passwordhash.h"
#include "package/packagerecord.h"
#include "platform/paths.h"
#include "session.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::e2e {
namespace {

const QString kSecondPassword = QStringLiteral("two copies");

// The options window's boxes, in its client area below its menu bar.
constexpr int kOptionsMenuBar = 22;
const QPoint kPasswordBox{376, 20};
const QPoint kPasswordAgainBox{376, 46};
const QPoint kEditorBox{180, 215};

QPoint inOptions(const ShownWindow& options, QPoint control) {
    return options.rect.topLeft() + QPoint(0, kOptionsMenuBar) + control;
}

Settings settingsIn(const Session& s) {
    Settings settings;
    loadSettings(
        toFsPath(s.programFolderPath() + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName)),
        settings);
    return settings;
}

// The second copy's main window, once its splash is gone.
std::optional<ShownWindow> secondCopyUp(Session& s, unsigned long firstMain) {
    std::optional<ShownWindow> secondMain;
    s.expect(
        "the second copy's main window, its splash gone",
        [&]() -> QString {
            secondMain = s.find([&](const ShownWindow& w) {
                return w.title == kMainTitle && w.type == QLatin1String("NORMAL") &&
                       w.id != firstMain;
            });
            const auto splash = s.find([](const ShownWindow& w) {
                return w.title == kAppTitle && w.rect.size() == QSize(200, 174);
            });
            return secondMain && !splash ? QString() : s.shownWindows();
        },
        kStartMs);
    return secondMain;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSavePictureTitle = QStringLiteral("Save picture");

// Ctrl+S in the main window that holds the keyboard, the picture saved as `path`.
void savePictureAs(Session& s, const QString& path) {
    s.screen().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(s.expect("the save dialog", [&]() -> QString {
        return s.titled(kSavePictureTitle) ? QString() : s.shownWindows();
    }));
    expectKeyboard(s, s.titled(kSavePictureTitle));
    s.screen().key(QStringLiteral("ctrl+a"));
    s.screen().type(path);
    s.screen().key(QStringLiteral("Return"));
    ASSERT_TRUE(s.expect("the picture saved", [&]() -> QString {
        return !contentsOf(path).isEmpty() && !s.titled(kSavePictureTitle) ? QString()
                                                                           : s.shownWindows();
    }));
}

TEST(TwoCopies, APasswordSetInOneCopyIsKeptAndGuardsTheOther) {
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    Session s(screen, kSettings);
    s.start(QString());
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto firstMain = s.mainWindow()->id;

    // The second copy, opened after the first; its windows come up over the first's.
    const auto second = s.startAnotherCopy();
    const auto secondMain = secondCopyUp(s, firstMain);
    ASSERT_TRUE(secondMain);
    // Options take a moment longer to be enabled after the splash.
    QTest::qWait(500);

    // The second copy opens its options first and leaves them open.
    screen.bringForward(secondMain->id);
    screen.key(QStringLiteral("ctrl+o"));
    std::optional<ShownWindow> secondOptions;
    ASSERT_TRUE(s.expect("the second copy's options", [&]() -> QString {
        secondOptions = s.titled(kOptionsTitle);
        return secondOptions ? QString() : s.shownWindows();
    }));

    // The first copy sets a password and saves it.
    screen.bringForward(firstMain);
    screen.key(QStringLiteral("ctrl+o"));
    std::optional<ShownWindow> firstOptions;
    ASSERT_TRUE(s.expect("the first copy's options", [&]() -> QString {
        firstOptions = s.find([&](const ShownWindow& w) {
            return w.title == kOptionsTitle && w.id != secondOptions->id;
        });
        return firstOptions ? QString() : s.shownWindows();
    }));
    screen.click(inOptions(*firstOptions, kPasswordBox));
    screen.type(kSecondPassword);
    screen.click(inOptions(*firstOptions, kPasswordAgainBox));
    screen.type(kSecondPassword);
    screen.key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(s.expect("the password in the settings file", [&]() -> QString {
        return verifyPassword(kSecondPassword, QString::fromStdString(settingsIn(s).password))
                   ? QString()
                   : QStringLiteral("no password saved");
    }));
    screen.key(QStringLiteral("ctrl+q"));

    // The second copy, whose options showed no password, changes only its editor.
    screen.bringForward(secondOptions->id);
    screen.click(inOptions(*secondOptions, kEditorBox));
    screen.type(QStringLiteral("/usr/bin/true"));
    screen.key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(s.expect("the editor in the settings file", [&]() -> QString {
        return settingsIn(s).editor == "/usr/bin/true" ? QString()
                                                       : QStringLiteral("no editor saved");
    }));
    screen.key(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(verifyPassword(kSecondPassword, QString::fromStdString(settingsIn(s).password)))
        << "the second copy's save cleared the first copy's password";

    // The password set in the first copy guards the second copy's options.
    ASSERT_TRUE(s.expect("the options closed", [&]() -> QString {
        return s.titled(kOptionsTitle) ? s.shownWindows() : QString();
    }));
    screen.bringForward(secondMain->id);
    screen.key(QStringLiteral("ctrl+o"));
    EXPECT_TRUE(s.expect("the second copy asking for the password", [&]() -> QString {
        return s.titled(kPasswordTitle) && !s.titled(kOptionsTitle) ? QString() : s.shownWindows();
    }));
    if (::testing::Test::HasFailure())
        s.report(QStringLiteral("twocopies"));
    second->kill();
    second->waitForFinished(5000);
}

TEST(TwoCopies, EachCopySavesThePackagePictureItShows) {
    XScreen screen(kScreenSize);
    ASSERT_TRUE(screen.ok()) << screen.problem().toStdString();
    Session s(screen, kSettings);
    // The package's pictures may be saved.
    std::vector<PackageRecord> records;
    for (const auto* picture : {&kMeadow, &kSky}) {
        const auto name = QString::fromLatin1(picture->name);
        records.push_back({0, s.web().url(name).toStdString(),
                           name.mid(1, name.indexOf(QLatin1Char('.')) - 1).toStdString(), "", "",
                           true, "", "", false, false});
    }
    const auto package = QStringLiteral("packages/open.kvf");
    ASSERT_TRUE(writePackage(toFsPath(s.pictureFile(package)), records).ok());
    s.start(package);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto firstMain = s.mainWindow()->id;
    const auto second = s.startAnotherCopy(package);
    const auto secondMain = secondCopyUp(s, firstMain);
    ASSERT_TRUE(secondMain);
    QTest::qWait(500);

    // Each copy fetches a picture of its own: the second the sky, then the first
    // the meadow. Both copies' windows stand in the same places, the second's on top.
    screen.bringForward(secondMain->id);
    screen.click(s.row(Session::onScreen(*secondMain, kKvflist), kRowSky));
    ASSERT_TRUE(s.expect("the sky shown", [&]() -> QString {
        // Either copy's image window may be found first: the one sized to the sky.
        const auto image = s.find([](const ShownWindow& w) {
            return w.title == kMainTitle && w.type == QLatin1String("UTILITY") &&
                   w.rect.size() == kSky.size + QSize(2, 2);
        });
        if (image && shareOf(s.screen().grab(image->rect.adjusted(1, 1, -1, -1)), kSky.colour,
                             kSky.tolerance) > 0.98)
            return {};
        return s.shownWindows();
    }));
    screen.bringForward(firstMain);
    screen.click(s.row(Session::onScreen(*s.mainWindow(), kKvflist), kRowMeadow));
    // The first copy's image window is under the second's: its fetch is seen done
    // when the busy pointer has gone, which a second's wait covers on any machine.
    QTest::qWait(1500);

    const auto firstSaved = s.elsewhereFile(QStringLiteral("first.png"));
    const auto secondSaved = s.elsewhereFile(QStringLiteral("second.png"));
    screen.bringForward(firstMain);
    savePictureAs(s, firstSaved);
    screen.bringForward(secondMain->id);
    savePictureAs(s, secondSaved);
    EXPECT_EQ(contentsOf(firstSaved), pngOf(kMeadow)) << "the first copy saved another picture";
    EXPECT_EQ(contentsOf(secondSaved), pngOf(kSky)) << "the second copy saved another picture";
    if (::testing::Test::HasFailure())
        s.report(QStringLiteral("twocopies_save"));
    second->kill();
    second->waitForFinished(5000);
}

} // namespace
} // namespace kelvaro::e2e
