// Listing a package of 10,000 pictures in the main window's package list,
// against reading the package's records and decoding every picture name with
// the core alone: by its record reader, and by the names reader that listing
// uses (the file read in one go, names decoded in place).

#include "support/benchmain.h"

#include "package/packageloader.h"
#include "package/packagerecord.h"
#include "package/packageview.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

const int kRecords = kelvaro::bench::measuredOr(10'000, 100);

struct Fixture {
    QTemporaryDir programFolder;
    QString package = programFolder.filePath(QStringLiteral("pictures.kvf"));

    Fixture() {
        std::vector<kelvaro::PackageRecord> records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            const auto name = "harbour view " + std::to_string(i);
            records.push_back({0, "http://example.org/pictures/" + name + ".jpg", name,
                               "Boats coming home at sunset, seen from the harbour wall.",
                               "http://example.org/", true, "01/02/2024, 10:11:12", "Kelvaro 4.0",
                               false, false});
        }
        if (!kelvaro::writePackage(kelvaro::toFsPath(package), records)) {
            std::cerr << "cannot write the bench package\n";
            std::exit(1);
        }
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_ReadAndDecodeNames(benchmark::State& state) {
    const auto file = kelvaro::toFsPath(fixture().package);
    for (auto _ : state) {
        const auto records = kelvaro::readPackageRecords(file);
        std::vector<std::string> names;
        names.reserve(records->size());
        for (const auto& raw : *records)
            names.push_back(*kelvaro::decodeImageName(raw));
        if (names.size() != std::size_t(kRecords))
            state.SkipWithError("wrong number of records read");
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ReadAndDecodeNames)->Unit(benchmark::kMillisecond);

void BM_ReadNamesByBlocks(benchmark::State& state) {
    const auto file = kelvaro::toFsPath(fixture().package);
    for (auto _ : state) {
        const auto listed = kelvaro::readPackageNames(file);
        if (!listed || listed->names.size() != std::size_t(kRecords))
            state.SkipWithError("wrong number of names read");
        benchmark::DoNotOptimize(listed->names.data());
    }
}
BENCHMARK(BM_ReadNamesByBlocks)->Unit(benchmark::kMillisecond);

void BM_ListPackage(benchmark::State& state) {
    auto& f = fixture();
    kelvaro::Platform platform;
    kelvaro::AppState shared(f.programFolder.path(), platform);
    kelvaro::MainWindow window(shared);
    shared.setWindows(&window, nullptr, nullptr);
    window.setEnabled(true);
    window.show();
    kelvaro::PackageLoader loader(shared);
    for (auto _ : state) {
        // The list of the last round is not part of this listing.
        state.PauseTiming();
        window.packageList().clearItems();
        QApplication::processEvents();
        shared.setPackageOpen(false);
        state.ResumeTiming();
        const auto listed = loader.load(f.package);
        // The list is drawn before the user sees it.
        QApplication::processEvents();
        if (!listed || window.packageList().listCount() != kRecords)
            state.SkipWithError("the package was not listed whole");
    }
}
BENCHMARK(BM_ListPackage)->Unit(benchmark::kMillisecond);

} // namespace
