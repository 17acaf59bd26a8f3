#include "packageviewingfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "storage/failures.h"
#include "support/picturebombs.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

TEST_F(PackageViewing, ListingShowsNamesInFileOrder) {
    pics.picture(QStringLiteral("a.jpg"));
    const struct {
        std::vector<QString> names;
        bool shown;
    } cases[] = {
        {{"zeta", "alpha", "dawn", "dawn"}, true},
        {{}, false},
        {{"only"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.size());
        QFile(download()).open(QIODevice::WriteOnly);
        std::vector<PackageRecord> records;
        for (const auto& name : c.names)
            records.push_back(record(name, web.url("/" + name + ".png")));
        open(records);
        EXPECT_EQ(mainWindow().packageList().items(), QStringList(c.names.begin(), c.names.end()));
        EXPECT_EQ(mainWindow().packageList().isVisible(), c.shown);
        EXPECT_EQ(mainWindow().packageList().listIndex(), -1);
        EXPECT_EQ(mainWindow().menuItem(MenuItem::slideShow).isEnabled(), !c.shown);
        EXPECT_EQ(mainWindow().menuItem(MenuItem::edit).isEnabled(), !c.shown);
        EXPECT_TRUE(state().packageOpen());
        EXPECT_FALSE(QFileInfo::exists(download()));
        EXPECT_TRUE(web.requests.empty());
    }

    clickRow(mainWindow().fileList(), QStringLiteral("a.jpg"));
    EXPECT_FALSE(state().packageOpen());
    EXPECT_FALSE(mainWindow().packageList().isVisible());
    EXPECT_TRUE(mainWindow().menuItem(MenuItem::slideShow).isEnabled());
}

TEST_F(PackageViewing, AFileListFilledAnewClosesThePackage) {
    pics.folder(QStringLiteral("sub"));
    const auto address = served("/a.png", 10, 10);
    // Going up with "..", and previewing another folder.
    for (const auto* folder : {"..", "sub"}) {
        SCOPED_TRACE(folder);
        open({record("a", address)});
        ASSERT_TRUE(mainWindow().packageList().isVisible());
        clickRow(mainWindow().folderList(), QLatin1String(folder));
        ASSERT_NE(mainWindow().fileList().items(), QStringList{"p.kvf"});
        EXPECT_FALSE(mainWindow().packageList().isVisible());
        EXPECT_FALSE(state().packageOpen());
        EXPECT_TRUE(mainWindow().menuItem(MenuItem::slideShow).isEnabled());
        EXPECT_TRUE(mainWindow().menuItem(MenuItem::edit).isEnabled());
    }
    EXPECT_TRUE(web.requests.empty());
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageViewing, DamagedPackageIsReportedAndNothingIsFetched) {
    const auto address = served("/a.png", 10, 10);
    open({record("a", address)});
    ASSERT_TRUE(state().packageOpen());
    pick(0);
    ASSERT_EQ(web.requests.size(), 1u);

    // The package is damaged behind the list's back, then a picture is picked.
    QFile file(pics.file(QStringLiteral("p.kvf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(kPackageRecordLength), 'x'));
    file.close();
    pick(0);
    EXPECT_EQ(app.doubles.messages->texts.value(0),
              QStringLiteral("error %1 in loadkvf").arg(int(FileFailure::damagedField)));
    EXPECT_EQ(web.requests.size(), 1u);
}

TEST_F(PackageViewing, DamagedRecordsAreSkippedAndCountedInTheLabel) {
    const auto address = served("/a.png", 10, 10);
    const QByteArray damaged(int(kPackageRecordLength), 'x');
    const struct {
        std::vector<int> damagedAt; // positions of damaged records among a, b, c
        QStringList listed;
        QString note;
    } cases[] = {
        {{}, {"a", "b", "c"}, ""},
        {{1}, {"a", "b", "c"}, "1 damaged record of this package was skipped."},
        {{0, 2, 3}, {"a", "b", "c"}, "3 damaged records of this package were skipped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        const auto path = pics.file(QStringLiteral("d.kvf")).toStdString();
        ASSERT_TRUE(
            writePackage(path, {record("a", address), record("b", address), record("c", address)}));
        QFile file(pics.file(QStringLiteral("d.kvf")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> records;
        for (int i = 0; i < 3; ++i)
            records.append(file.read(qint64(kPackageRecordLength)));
        file.close();
        for (const int at : c.damagedAt)
            records.insert(at, damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(records.join());
        file.close();

        app.walkTo(pics.path());
        clickRow(mainWindow().fileList(), QStringLiteral("d.kvf"));
        EXPECT_TRUE(state().packageOpen());
        EXPECT_EQ(mainWindow().packageList().items(), c.listed);
        EXPECT_EQ(caption(), c.note);
        clickRow(mainWindow().packageList(), QStringLiteral("b"));
        ASSERT_TRUE(waitWhileBusy());
        EXPECT_EQ(caption(), QStringLiteral("b described"));
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageViewing, PackageWhoseNameIsNotUtf8IsNamedAsTheProblem) {
    const std::string folder = pics.path().toStdString();
    ASSERT_TRUE(writePackage(folder + "/bad\xff.kvf", {record("a", "http://x.example/a.png")}));
    app.walkTo(pics.path());
    const auto entry = mainWindow().fileList().items().filter(QStringLiteral(".kvf")).value(0);
    ASSERT_FALSE(entry.isEmpty());
    clickRow(mainWindow().fileList(), entry);
    if (state().packageOpen()) {
        // The system gave the name back as it is on disk: the package opens.
        EXPECT_EQ(mainWindow().packageList().items(), QStringList{"a"});
    } else {
        EXPECT_TRUE(caption().contains(QStringLiteral("not valid UTF-8")))
            << caption().toStdString();
        EXPECT_EQ(app.doubles.messages->texts, QStringList());
    }
}

TEST_F(PackageViewing, FetchShowsThePictureAndKeepsTheDownloadOnlyWhenSavingIsAllowed) {
    const auto address = served("/sunset.png", 40, 30);
    for (const bool allowSave : {false, true}) {
        SCOPED_TRACE(allowSave);
        for (const auto& home : {QStringLiteral("http://home.example/"), QString()}) {
            open({record("sunset", address, {.allowSave = allowSave}, home)});
            pick(0);
            EXPECT_EQ(captions, (QStringList{"getting file...", "reading file...",
                                             "loading file...", "sunset described"}));
            EXPECT_EQ(shownSize(), QSize(42, 32));
            EXPECT_EQ(mainWindow().infoLabel().toolTip(), "Click here to visit " + home + ".");
            EXPECT_EQ(state().package().home, home);
            EXPECT_EQ(state().package().extension, QStringLiteral(".png"));
            EXPECT_EQ(state().package().allowSave, allowSave);
            EXPECT_EQ(QFileInfo::exists(download()), allowSave);
        }
    }
    QFile kept(download());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), png(40, 30));
}

TEST_F(PackageViewing, DuplicateNamesFetchTheLaterRecord) {
    const auto early = served("/early.png", 10, 10);
    const auto late = served("/late.png", 20, 20);
    auto second = record("dawn", late);
    second.description = "the later dawn";
    open({record("dawn", early), record("noon", early), second});
    for (const int index : {0, 2}) {
        SCOPED_TRACE(index);
        pick(index);
        EXPECT_EQ(web.requests.back().path, "/late.png");
        EXPECT_EQ(caption(), QStringLiteral("the later dawn"));
        EXPECT_EQ(shownSize(), QSize(22, 22));
    }
}

TEST_F(PackageViewing, EveryPickFetchesAndAClickBelowTheEntriesNone) {
    web.serve("/a.png", CannedResponse::page(500, "<html>try later</html>"));
    const auto b = served("/b.png", 8, 6);
    open({record("a", web.url("/a.png")), record("b", b)});
    pick(0);
    EXPECT_EQ(caption(), QStringLiteral("this image could not be retrieved."));
    // A second click on the entry already selected tries again.
    web.serve("/a.png", CannedResponse::content(png(20, 10)));
    pick(0);
    EXPECT_EQ(caption(), QStringLiteral("a described"));
    EXPECT_EQ(shownSize(), QSize(22, 12));
    pressKey(mainWindow().packageList(), Qt::Key_Down);
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(caption(), QStringLiteral("b described"));
    EXPECT_EQ(shownSize(), QSize(10, 8));
    ASSERT_EQ(web.requests.size(), 3u);
    EXPECT_EQ(web.requests.back().path, "/b.png");
    // A double click fetches once.
    captions.clear();
    doubleClickRow(mainWindow().packageList(), 0);
    ASSERT_TRUE(waitWhileBusy());
    ASSERT_EQ(web.requests.size(), 4u);
    EXPECT_EQ(web.requests.back().path, "/a.png");
    EXPECT_EQ(captions, (QStringList{"getting file...", "reading file...", "loading file...",
                                     "a described"}));

    auto& list = mainWindow().packageList();
    const auto last = list.visualRect(list.model()->index(list.listCount() - 1, 0));
    ASSERT_LT(last.bottom() + 4, list.viewport()->height());
    clickAt(*list.viewport(), QPoint(last.center().x(), last.bottom() + 4));
    EXPECT_EQ(list.text(), QStringLiteral("a"));
    EXPECT_EQ(web.requests.size(), 4u);
    EXPECT_EQ(caption(), QStringLiteral("a described"));
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageViewing, PrintWithNoPackagePicturePickedPrintsNothing) {
    const QTemporaryDir out;
    app.doubles.printer->outputFile = out.filePath(QStringLiteral("page.pdf"));
    open({record("a", served("/a.png", 8, 6))});
    const auto print = [&] {
        pressShortcut(mainWindow(), mainWindow().menuItem(MenuItem::print).shortcut());
    };

    print();
    EXPECT_EQ(caption(), QStringLiteral("You must select an image first."));
    EXPECT_EQ(app.doubles.printer->pagesPrinted, 0);

    pick(0);
    print();
    EXPECT_EQ(caption(), QStringLiteral("print complete."));
    EXPECT_EQ(app.doubles.printer->pagesPrinted, 1);
}

TEST_F(PackageViewing, FailedFetchesTellWhatHappenedAndKeepThePicture) {
    const auto shown = served("/shown.png", 12, 12);
    web.serve("/page.png", CannedResponse::page(200, "<html><body>Welcome</body></html>"));
    web.serve("/slow.png", CannedResponse::content(png(5, 5)).delayed(1500));
    // 2000 bytes at one per 20 ms would take 40 s.
    web.serve("/trickle.png", CannedResponse::content(QByteArray(2000, 'x')).trickled(20));
    web.serve("/cut.png", CannedResponse::content(png(30, 30)).cutShort(20));
    web.serve("/hangup.png", CannedResponse::hangUp());
    // A JPEG of a few hundred bytes whose size would take far more memory than
    // any picture may.
    web.serve("/bomb.jpg", CannedResponse::content(jpegDeclaring({65000, 65000}), "image/jpeg"));
    web.serve("/bomb.bmp", CannedResponse::content(bmpDeclaring({12000, 12000}), "image/bmp"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/a.png").arg(closedPort());
    const QString couldNot = QStringLiteral("this image could not be retrieved.");
    const QString timedOut = QStringLiteral("downloading of image timed out.  Please try again.");
    const struct {
        QString address;
        QString caption;
        bool toolTipIsAddress;
    } cases[] = {
        {web.url("/page.png"), couldNot, true},
        {web.url("/missing.png"), couldNot, true},
        {"file://" + pics.file("a.png"), couldNot, true},
        {web.url("/slow.png"), timedOut, false},
        {web.url("/trickle.png"), timedOut, false},
        {refused, "Could not connect to 127.0.0.1.", false},
        {web.url("/cut.png"), "The connection to 127.0.0.1 broke off; try again.", false},
        {web.url("/hangup.png"), "127.0.0.1 did not answer.", false},
        // Reduced to an eighth it would fit, but its few bytes hold no row.
        {web.url("/bomb.jpg"), "This image cannot be viewed.", false},
        {web.url("/bomb.bmp"), "The picture is too large to show.", false},
    };
    state().platform().intervals.transferTimeoutMs = 300;
    state().platform().intervals.transferDeadlineMs = 800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        open({record("shown", shown), record("bad", c.address, {.allowSave = true})});
        pick(0);
        ASSERT_EQ(shownSize(), QSize(14, 14));
        captions.clear();
        pick(1);
        // The label says what happened in place of "getting file...", and no
        // box stands in the way.
        EXPECT_EQ(caption(), c.caption);
        EXPECT_EQ(captions.value(0), QStringLiteral("getting file..."));
        EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
        if (c.toolTipIsAddress) {
            EXPECT_EQ(mainWindow().infoLabel().toolTip(), c.address);
        }
        EXPECT_EQ(shownSize(), QSize(14, 14));
        EXPECT_FALSE(QFileInfo::exists(download()));
    }
    for (const auto& seen : web.requests)
        EXPECT_NE(seen.path, "/a.png");
}

TEST_F(PackageViewing, ANewPickWhileFetchingCancelsTheFetchAndFetchesItsOwn) {
    web.serve("/slow.png", CannedResponse::content(png(30, 20)).delayed(400));
    const auto quick = served("/quick.png", 8, 8);
    open({record("slow", web.url("/slow.png"), {.allowSave = true}), record("quick", quick)});
    clickRow(mainWindow().packageList(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !web.requests.empty(); }, 2000));
    EXPECT_EQ(caption(), QStringLiteral("getting file..."));
    // The list answers the keyboard while the picture is on its way.
    pressKey(mainWindow().packageList(), Qt::Key_Down);
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(caption(), QStringLiteral("quick described"));
    EXPECT_EQ(shownSize(), QSize(10, 10));

    // Past the time the slow picture would have come, nothing of it shows.
    QTest::qWait(600);
    EXPECT_EQ(caption(), QStringLiteral("quick described"));
    EXPECT_EQ(shownSize(), QSize(10, 10));
    EXPECT_FALSE(captions.contains(QStringLiteral("slow described")));
    EXPECT_FALSE(captions.contains(QStringLiteral("still getting last request...")));
    EXPECT_FALSE(QFileInfo::exists(download()));
    ASSERT_EQ(web.requests.size(), 2u);
    EXPECT_EQ(web.requests.back().path, "/quick.png");
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

TEST_F(PackageViewing, AFileListPickWhileFetchingWinsOverTheFetch) {
    pics.picture(QStringLiteral("a.jpg"));
    web.serve("/slow.png", CannedResponse::content(png(30, 20)).delayed(400));
    open({record("slow", web.url("/slow.png"), {.allowSave = true})});
    clickRow(mainWindow().packageList(), 0);
    EXPECT_EQ(caption(), QStringLiteral("getting file..."));
    clickRow(mainWindow().fileList(), QStringLiteral("a.jpg"));
    ASSERT_TRUE(waitWhileBusy());
    QTest::qWait(600);
    EXPECT_EQ(mainWindow().fileList().text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(shownSize(), QSize(18, 14)); // the 16 x 12 picture and its frame
    EXPECT_FALSE(captions.contains(QStringLiteral("slow described")));
    EXPECT_FALSE(state().packageOpen());
    EXPECT_FALSE(state().package().allowSave);
    EXPECT_FALSE(QFileInfo::exists(download()));
}

TEST_F(PackageViewing, EscCancelsARunningFetchAndTheNextPickFetches) {
    // 2000 bytes at one per 20 ms would take 40 s.
    web.serve("/trickle.png", CannedResponse::content(QByteArray(2000, 'x')).trickled(20));
    const auto quick = served("/quick.png", 8, 8);
    open({record("trickle", web.url("/trickle.png"), {.allowSave = true}), record("quick", quick)});
    QElapsedTimer clock;
    clock.start();
    clickRow(mainWindow().packageList(), 0);
    QTest::qWait(300);
    pressKey(mainWindow().packageList(), Qt::Key_Escape);
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(caption(), QStringLiteral("downloading of image cancelled."));
    EXPECT_FALSE(QFileInfo::exists(download()));
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());

    pick(1);
    EXPECT_EQ(caption(), QStringLiteral("quick described"));
    EXPECT_EQ(shownSize(), QSize(10, 10));
}

} // namespace
} // namespace kelvaro::testing
