// Slide-show steps with 24-megapixel pictures, beside a bare decode of the same
// pictures. A running show decodes the next picture while the current one is on
// screen, so a step after the first only swaps a finished picture in:
//  - SlideDecode_Bare: loadPicture of one 6000 x 4000 JPEG;
//  - SlideDecode_TwoSideBySide: two decodes at once, one on a worker, as the show
//    does while the user interface is busy with the current picture;
//  - SlideStep_ReadAhead: one step of the running show (next entry selected, image
//    window and full-screen window updated and painted) after the rest of the
//    interval has let the read-ahead finish;
//  - SlideStep_WithoutReadAhead: the same step with nothing decoded ahead.
// Counters of the steps: a bare decode of the picture each step shows, timed just
// before the step so that both see the same load on the machine; the step's time
// and its share of the bare decode; the most decoded pictures the read-ahead held
// and the most resident memory of the process (the pictures are 92 MB decoded).

#include "support/benchapp.h"
#include "support/benchmain.h"
#include "support/guimain.h"
#include "support/pictures.h"

#include "browse/fileselection.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/pictureloader.h"
#include "slideshow/slideshow.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <future>
#include <unistd.h>

namespace {

using namespace kelvaro;

constexpr int kPictures = 4;
const QSize kPictureSize = bench::measuredOr(QSize(6000, 4000), QSize(600, 400));
constexpr double kMb = 1024.0 * 1024.0;

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMb;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Bench {
    QTemporaryDir pictureFolder;
    // One-second interval, first picture first, looping: the show never ends.
    bench::BenchApplication running{Settings{"1", "1", "1", "", "", ""}};
    Application* app = running.app.get();
    qint64 pictureBytes = 0;

    Bench() {
        for (int k = 0; k < kPictures; ++k)
            makePicture(k);

        pictureBytes = loadPicture(path(0))->sizeInBytes();
    }

    // Pictures of different content, so that no decode is cheaper than another.
    void makePicture(int k) const {
        bench::gradientPicture(kPictureSize, QColor::fromHsv(k * 80, 200, 120),
                               QColor::fromHsv(k * 80 + 40, 220, 200), k)
            .save(path(k), "JPG", 90);
    }

    QString path(int k) const {
        return pictureFolder.filePath(QStringLiteral("slide%1.jpg").arg(k));
    }

    MainWindow& mainWindow() { return app->mainWindow(); }
    PictureReadAhead& readAhead() { return app->selection().readAhead().pictures(); }

    // Starts the show; its steps are then taken by the benchmark, not the timer.
    SlideShow& startShow() {
        auto& w = mainWindow();
        w.pathLabel().setCaption(pictureFolder.path() + QLatin1Char('/'));
        w.menuItem(MenuItem::slideShow).trigger();
        w.slideTimer().stop();
        QCoreApplication::processEvents();
        return *w.findChild<SlideShow*>();
    }

    void stopShow() { app->fullScreen().closeView(); }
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

void SlideDecode_Bare(benchmark::State& state) {
    auto& b = bench(); // made outside the timing: it writes the pictures
    int k = 0;
    for (auto _ : state) {
        auto picture = loadPicture(b.path(k++ % kPictures));
        benchmark::DoNotOptimize(picture->constBits());
    }
}

void SlideDecode_TwoSideBySide(benchmark::State& state) {
    auto& b = bench();
    int k = 0;
    for (auto _ : state) {
        auto other = std::async(std::launch::async, [path = b.path((k + 1) % kPictures)] {
            return loadPicture(path).ok();
        });
        auto picture = loadPicture(b.path(k % kPictures));
        benchmark::DoNotOptimize(picture->constBits());
        benchmark::DoNotOptimize(other.get());
        k += 2;
    }
}

void runSteps(benchmark::State& state, bool readAhead) {
    auto& b = bench();
    auto& show = b.startShow();
    double stepMs = 0;
    double bareMs = 0;
    double heldMb = 0;
    double residentMbMax = 0;
    const auto& screen = b.app->fullScreen();
    const auto& current = b.app->state().current();
    const auto& list = b.mainWindow().fileList();
    for (auto _ : state) {
        state.PauseTiming();
        // The rest of the one-second interval: the read-ahead finishes meanwhile.
        b.readAhead().waitForDecodes();
        heldMb = std::max(heldMb, double(b.readAhead().heldBytes()) / kMb);
        if (!readAhead)
            b.readAhead().clear();
        // A bare decode of the picture the step will show, timed now so that both
        // figures see the same load on the machine.
        {
            const int next = (list.listIndex() + 1) % list.listCount();
            QElapsedTimer timer;
            timer.start();
            const auto bare = loadPicture(b.mainWindow().folderText() + list.list(next));
            benchmark::DoNotOptimize(bare.ok());
            bareMs += msSince(timer);
        }
        const auto before = screen.pictureLabel().pixmap().cacheKey();
        const auto pickBefore = current.pick();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        show.step();
        // A picture not read ahead is decoded on a worker and shown when done (its
        // visible part may show before, and does not count); the ticking timer keeps
        // the wait from outliving its bound.
        QTimer tick;
        tick.start(100);
        const auto stepShown = [&] {
            return current.pick() != pickBefore && current.shownPick() == current.pick();
        };
        while (!stepShown() && timer.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        stepMs += msSince(timer);

        state.PauseTiming();
        // The whole picture, which the full-screen view shows in part when it is
        // larger than the screen.
        if (!stepShown() || current.picture().size() != kPictureSize ||
            screen.pictureLabel().pixmap().cacheKey() == before) {
            state.SkipWithError("the step did not show the next picture");
            break;
        }
        residentMbMax = std::max(residentMbMax, residentMb());
        state.ResumeTiming();
    }
    b.stopShow();
    const double steps = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_decode_ms"] = bareMs / steps;
    state.counters["step_ms"] = stepMs / steps;
    state.counters["step_of_bare_%"] = 100 * stepMs / bareMs;
    state.counters["held_pictures"] = heldMb * kMb / double(b.pictureBytes);
    state.counters["resident_MB"] = residentMbMax;
    state.counters["picture_MB"] = double(b.pictureBytes) / kMb;
}

void SlideStep_ReadAhead(benchmark::State& state) {
    runSteps(state, true);
}

void SlideStep_WithoutReadAhead(benchmark::State& state) {
    runSteps(state, false);
}

} // namespace

BENCHMARK(SlideDecode_Bare)->Unit(benchmark::kMillisecond)->Apply(bench::rounds<8>);
BENCHMARK(SlideDecode_TwoSideBySide)->Unit(benchmark::kMillisecond)->Apply(bench::rounds<4>);
BENCHMARK(SlideStep_ReadAhead)->Unit(benchmark::kMillisecond)->Apply(bench::rounds<12>);
BENCHMARK(SlideStep_WithoutReadAhead)->Unit(benchmark::kMillisecond)->Apply(bench::rounds<8>);
