// Folder listing and picture showing, each beside its bare lower bound:
//  - a folder of 20,000 pictures: the file list filled and its first entry selected,
//    against reading the directory (names and types) and sorting the names once;
//  - selecting a 24-megapixel JPEG: the picture in the image window, against a bare
//    decode of the same file by the picture loader (libjpeg-turbo directly), by
//    QImageReader, and by djpeg (libjpeg-turbo alone, in its own process).

#include "support/benchapp.h"
#include "support/benchmain.h"
#include "support/guimain.h"
#include "support/pictures.h"

#include "browse/fileselection.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/pictureloader.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <dirent.h>

namespace {

using namespace kelvaro;

const int kManyPictures = bench::measuredOr(20000, 200);
const QSize kBigPicture = bench::measuredOr(QSize(6000, 4000), QSize(600, 400));

struct Bench {
    QTemporaryDir manyFolder;
    QTemporaryDir bigFolder;
    bench::BenchApplication running{Settings{"5", "1", "0", "", "", ""}, true};
    Application* app = running.app.get();

    Bench() {
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        small.save(manyFolder.filePath(QStringLiteral("00000.jpg")), "JPG");
        for (int i = 1; i < kManyPictures; ++i) {
            QFile empty(
                manyFolder.filePath(QStringLiteral("%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
            empty.open(QIODevice::WriteOnly);
        }
        bench::gradientPicture(kBigPicture, Qt::darkBlue, Qt::darkRed)
            .save(bigPicture(), "JPG", 90);

        // Measure the windows as the user has them: enabled once the splash has gone.
        running.waitForSplash();
    }

    QString bigPicture() const { return bigFolder.filePath(QStringLiteral("big.jpg")); }
};

// Made on first use and torn down before the QApplication goes.
Bench& bench() {
    static std::unique_ptr<Bench> instance;
    if (!instance) {
        instance = std::make_unique<Bench>();
        atBenchmarksEnd([] { instance.reset(); });
    }
    return *instance;
}

void FolderListing_Kelvaro(benchmark::State& state) {
    auto& main = bench().app->mainWindow();
    const auto folder = bench().manyFolder.path() + QLatin1Char('/');
    for (auto _ : state) {
        // Between rounds: away to the root, and the file list emptied.
        state.PauseTiming();
        main.pathLabel().setCaption(QStringLiteral("/"));
        main.folderList().setText(QStringLiteral(".."));
        state.ResumeTiming();
        main.pathLabel().setCaption(folder);
        benchmark::DoNotOptimize(main.fileList().text());
    }
    if (main.fileList().listCount() != kManyPictures ||
        main.fileList().text() != QStringLiteral("00000.jpg"))
        state.SkipWithError("the file list was not filled");
}

void FolderListing_BareReadAndSort(benchmark::State& state) {
    const auto folder = QFile::encodeName(bench().manyFolder.path());
    for (auto _ : state) {
        QStringList names;
        DIR* dir = opendir(folder.constData());
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_type == DT_REG)
                names.append(QFile::decodeName(entry->d_name));
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names);
    }
}

void ShowPicture_Kelvaro(benchmark::State& state) {
    auto& main = bench().app->mainWindow();
    main.pathLabel().setCaption(bench().bigFolder.path() + QLatin1Char('/'));
    auto& app = *bench().app;
    const auto& shown = app.state().current();
    for (auto _ : state) {
        // Each round decodes: the picture shown last round is held to go back to.
        state.PauseTiming();
        app.selection().readAhead().pictures().clear();
        const auto pickBefore = shown.pick();
        QElapsedTimer timer;
        timer.start();
        state.ResumeTiming();
        main.fileList().setText(QStringLiteral("big.jpg"));
        // A large picture is decoded on a worker and shown when done. Until then
        // the picture on screen changes more than once and does not count: the one
        // before is cut to its visible part, and the new one's visible part shows.
        // The ticking timer keeps the wait from outliving its bound.
        QTimer tick;
        tick.start(100);
        while ((shown.pick() == pickBefore || shown.shownPick() != shown.pick()) &&
               timer.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (shown.shownPick() != shown.pick() || shown.picture().size() != kBigPicture) {
            state.SkipWithError("the picture was not shown");
            break;
        }
    }
}

void ShowPicture_BareLoader(benchmark::State& state) {
    for (auto _ : state) {
        const auto picture = loadPicture(bench().bigPicture());
        benchmark::DoNotOptimize(picture->constBits());
    }
}

void ShowPicture_BareQImageReader(benchmark::State& state) {
    for (auto _ : state) {
        QImageReader reader(bench().bigPicture());
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void ShowPicture_Djpeg(benchmark::State& state) {
    const auto djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(djpeg, {bench().bigPicture()});
        process.waitForFinished(-1);
    }
}

} // namespace

BENCHMARK(FolderListing_Kelvaro)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<2>);
BENCHMARK(FolderListing_BareReadAndSort)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<2>);
BENCHMARK(ShowPicture_Kelvaro)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<3>);
BENCHMARK(ShowPicture_BareLoader)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<3>);
BENCHMARK(ShowPicture_BareQImageReader)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<3>);
BENCHMARK(ShowPicture_Djpeg)->Unit(benchmark::kMillisecond)->Apply(bench::seconds<3>);
