/*
 * Checks that pictures decoded in advance come out as a direct load would give them, within limits
 * on count and memory. The first tests drive a PictureReadAhead alone: prefetch() asks for a
 * decode, waitForDecodes() lets it finish, isReady() tells whether a result is held, and take()
 * hands it out. The tests on the fixture reach the running program's own read-ahead through its
 * file list. They wait for the decodes before looking at what is held, since the outcome would
 * otherwise depend on timing.
 */
#include "browse/fileselection.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/pictureloader.h"
#include "platform/picturereadahead.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "support/peakmemory.h"
#include "support/picturebombs.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

const QString kBadPicture =
    QStringLiteral("There was an error with this image. It will not be displayed.");

// The first assertion leaves this helper when only one side succeeded, so a failed outcome is
// never dereferenced. Failures are compared by their number alone.
void expectSameOutcome(const Outcome<QImage>& got, const Outcome<QImage>& direct) {
    ASSERT_EQ(got.ok(), direct.ok());
    if (direct.ok()) {
        EXPECT_EQ(got->size(), direct->size());
        EXPECT_TRUE(*got == *direct);
    } else {
        EXPECT_EQ(got.failure().number, direct.failure().number);
    }
}

TEST(PictureReadAhead, GivesWhatADirectLoadGives) {
    PictureFolder files;
    files.picture(QStringLiteral("a.jpg"), 64, 48, Qt::blue);
    files.picture(QStringLiteral("b.gif"), 20, 10, Qt::green);
    files.text(QStringLiteral("bad.jpg"));
    files.folder(QStringLiteral("folder.jpg"));
    for (const auto* name : {"a.jpg", "b.gif", "bad.jpg", "folder.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        const auto path = files.file(QString::fromLatin1(name));
        PictureReadAhead ahead;
        ahead.prefetch(path);
        ahead.waitForDecodes();
        // A failed decode is held as well: even the broken and the missing file are ready, and
        // taking them gives the failure a direct load gives. Taking also empties the place, as the
        // last check shows.
        EXPECT_TRUE(ahead.isReady(path));
        expectSameOutcome(ahead.take(path), loadPicture(path));
        EXPECT_FALSE(ahead.isReady(path));
    }
}

TEST(PictureReadAhead, FileChangedSinceIsLoadedAgain) {
    PictureFolder files;
    const auto path = files.file(QStringLiteral("a.jpg"));
    files.picture(QStringLiteral("a.jpg"), 30, 20);
    PictureReadAhead ahead;
    ahead.prefetch(path);
    ahead.waitForDecodes();
    // The file is rewritten after its decode has finished, so the held 30 by 20 picture is out of
    // date and take() must return the new 50 by 40 one.
    files.picture(QStringLiteral("a.jpg"), 50, 40);
    const auto taken = ahead.take(path);
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(taken->size(), QSize(50, 40));
}

TEST(PictureReadAhead, HoldsItsCountOfPicturesLatestFirstAndDropsOnClear) {
    PictureFolder files;
    // With room for two, the five prefetches leave p3 and p4. Keeping p0 then drops p3 and leaves
    // p0 and p4; after a prefetch of p2, keeping p1 leaves p1 and p2.
    PictureReadAhead ahead(kReadAheadPictureBytes, 2);
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        const auto name = QStringLiteral("p%1.jpg").arg(i);
        files.picture(name, 100 + i, 100);
        paths.append(files.file(name));
        ahead.prefetch(paths.last());
        // Waiting on each round fixes the order in which the pictures arrive, and with it which of
        // them is dropped.
        ahead.waitForDecodes();
        EXPECT_LE(ahead.heldPictures(), 2);
    }
    EXPECT_TRUE(ahead.isReady(paths[4]));
    EXPECT_TRUE(ahead.isReady(paths[3]));
    EXPECT_FALSE(ahead.isReady(paths[2]));
    // A picture kept once shown lets go of all but the neighbour last asked for.
    ahead.keep(paths[0], {FileStamp::of(paths[0]), *loadPicture(paths[0]), {}});
    EXPECT_TRUE(ahead.isReady(paths[0]));
    EXPECT_TRUE(ahead.isReady(paths[4]));
    EXPECT_FALSE(ahead.isReady(paths[3]));
    ahead.prefetch(paths[2]);
    ahead.waitForDecodes();
    ahead.keep(paths[1], {FileStamp::of(paths[1]), *loadPicture(paths[1]), {}});
    EXPECT_EQ(ahead.heldPictures(), 2);
    EXPECT_TRUE(ahead.isReady(paths[1]));
    EXPECT_TRUE(ahead.isReady(paths[2]));
    ahead.clear();
    EXPECT_EQ(ahead.heldPictures(), 0);
    EXPECT_FALSE(ahead.isReady(paths[4]));
}

TEST(PictureReadAhead, SkipsPicturesLargerThanItsBudgetAndTakingLoadsThem) {
    PictureFolder files;
    files.picture(QStringLiteral("p.png"), 100, 100);
    {
        QFile bomb(files.file(QStringLiteral("bomb.jpg")));
        ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
        bomb.write(jpegDeclaring({20000, 20000}));
    }
    // At four bytes a pixel this is 40,000 bytes. A budget of 39,999 must refuse the picture and
    // one of exactly 40,000 must take it, so the limit is inclusive.
    const qint64 onePicture = 100 * 100 * 4;
    const struct {
        const char* name;
        qint64 budget;
        bool decoded;
    } cases[] = {
        {"bomb.jpg", kReadAheadPictureBytes, false},
        {"p.png", onePicture - 1, false},
        {"p.png", onePicture, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.budget));
        const auto path = files.file(QString::fromLatin1(c.name));
        PictureReadAhead ahead(c.budget);
        const auto growth = peakGrowth([&] {
            ahead.prefetch(path);
            ahead.waitForDecodes();
        });
        EXPECT_EQ(ahead.isReady(path), c.decoded);
        ASSERT_TRUE(growth.has_value());
        // Decoding 20000 by 20000 pixels at four bytes each would need about 1.6 GB, far beyond
        // these 64 MiB, so a decode that was made and then thrown away would show here.
        EXPECT_LT(*growth, 64 << 20);
        // The bomb is the one case with the full budget; it is left out because taking a skipped
        // picture loads it directly.
        if (c.budget < kReadAheadPictureBytes)
            expectSameOutcome(ahead.take(path), loadPicture(path));
    }
}

// Starts the program beside a folder of three pictures but does not walk to it, so a test can
// still replace a file before the read-ahead sees it. Members are destroyed in reverse order, so
// the program goes before the folder.
class FileListReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.picture(QStringLiteral("a.jpg"), 30, 20, Qt::red);
        pictures.picture(QStringLiteral("b.jpg"), 40, 30, Qt::green);
        pictures.picture(QStringLiteral("c.jpg"), 50, 40, Qt::blue);
        app.finishStartup();
    }
    PictureReadAhead& ahead() { return app.app->selection().readAhead().pictures(); }
    // Follows the folder the main window shows at the moment of the call, so it is of use only
    // after walkTo().
    QString path(const char* name) {
        return app.mainWindow().folderText() + QString::fromLatin1(name);
    }

    PictureFolder pictures;
    RunningApp app;
};

TEST_F(FileListReadAhead, KeyboardSteppingIsServedAhead) {
    app.walkTo(pictures.path());
    auto& list = app.mainWindow().fileList();
    ASSERT_EQ(list.text(), QStringLiteral("a.jpg"));
    // The neighbour read ahead lies in the direction of the step: down to b.jpg prepares c.jpg, up
    // to b.jpg prepares a.jpg. At c.jpg, the last entry, there is none to expect.
    const struct {
        Qt::Key key;
        const char* shown;
        const char* ahead;
    } steps[] = {
        {Qt::Key_Down, "b.jpg", "c.jpg"},
        {Qt::Key_Down, "c.jpg", nullptr},
        {Qt::Key_Up, "b.jpg", "a.jpg"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        ahead().waitForDecodes();
        pressKey(list, step.key);
        ASSERT_EQ(list.text(), QString::fromLatin1(step.shown));
        const auto direct = loadPicture(path(step.shown));
        const auto shown = app.state().imageWindow()->pictureLabel().pixmap().toImage();
        // The pixmap may hold its pixels in another format than the decoder gave, so the direct
        // load is converted before the two are compared.
        EXPECT_TRUE(shown == direct->convertToFormat(shown.format()));
        // The label is two pixels larger than its picture each way: b.jpg, 40 by 30, gives 42 by
        // 32.
        EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), direct->size() + QSize(2, 2));
        ahead().waitForDecodes();
        if (step.ahead) {
            EXPECT_TRUE(ahead().isReady(path(step.ahead)));
        }
        EXPECT_TRUE(ahead().isReady(path(step.shown))) << "kept, sharing the shown pixels";
        EXPECT_LE(ahead().heldPictures(), kReadAheadPictures);
    }
}

TEST_F(FileListReadAhead, BrokenPictureReadAheadFailsAsADirectLoad) {
    // Replaced before the walk, so the read-ahead itself meets the bad content and holds the
    // failure.
    pictures.text(QStringLiteral("b.jpg"), "no longer a picture");
    app.walkTo(pictures.path());
    ahead().waitForDecodes();
    ASSERT_TRUE(ahead().isReady(path("b.jpg")));
    const auto shown = app.state().imageWindow()->pictureLabel().size();

    clickRow(app.mainWindow().fileList(), QStringLiteral("b.jpg"));
    EXPECT_EQ(app.doubles.messages->texts, QStringList{kBadPicture});
    // The picture shown before must stay, and the list above must hold exactly one message.
    EXPECT_EQ(app.state().imageWindow()->pictureLabel().size(), shown);
}

TEST_F(FileListReadAhead, ABombBesideTheShownPictureIsNotDecoded) {
    {
        QFile bomb(pictures.file(QStringLiteral("b.jpg")));
        ASSERT_TRUE(bomb.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bomb.write(jpegDeclaring({20000, 20000}));
    }
    const auto growth = peakGrowth([&] {
        app.walkTo(pictures.path());
        ahead().waitForDecodes();
    });
    ASSERT_EQ(app.mainWindow().fileList().text(), QStringLiteral("a.jpg"));
    EXPECT_FALSE(ahead().isReady(path("b.jpg")));
    EXPECT_EQ(ahead().heldPictures(), 1) << "the shown picture alone";
    ASSERT_TRUE(growth.has_value());
    // The bound is wider than in the test above because the walk also shows a.jpg, yet still far
    // below the bomb's 1.6 GB.
    EXPECT_LT(*growth, 200 << 20);
}

TEST_F(FileListReadAhead, AnotherFolderDropsThePictures) {
    app.walkTo(pictures.path());
    ahead().waitForDecodes();
    // Worked out before the second walk, after which path() would point into the other folder.
    const auto next = path("b.jpg");
    ASSERT_TRUE(ahead().isReady(next));
    const auto other = pictures.folder(QStringLiteral("other"));
    app.walkTo(other);
    EXPECT_FALSE(ahead().isReady(next));
    EXPECT_EQ(ahead().heldBytes(), 0);
}

} // namespace
} // namespace kelvaro::testing
