// Making a package of a folder of 5,000 pictures, 1,000 of them described,
// against the least that any maker must do: list the folder and look up the
// description of every picture in the store.

#include "package/packagecreation.h"
#include "platform/directory.h"
#include "storage/descriptionstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr int kPictures = 5'000;
constexpr int kDescribedEvery = 5; // 1,000 of the 5,000

struct Fixture {
    QTemporaryDir root;
    QString pictures = root.filePath(QStringLiteral("pictures/"));
    QString data = root.filePath(QStringLiteral("data"));
    QString package = root.filePath(QStringLiteral("out.kvf"));

    Fixture() {
        if (!QDir(root.path()).mkpath(pictures) || !QDir(root.path()).mkpath(data)) {
            std::cerr << "cannot make the bench folders\n";
            std::exit(1);
        }
        const kelvaro::DescriptionStore store(data.toStdString());
        for (int i = 0; i < kPictures; ++i) {
            const auto name = QStringLiteral("picture%1.jpg").arg(i);
            QFile(pictures + name).open(QIODevice::WriteOnly);
            if (i % kDescribedEvery == 0 &&
                !store.write({name.toStdString(), pictures.toStdString(),
                              "A picture of the bay at sunset, boats coming home.", "sea"})) {
                std::cerr << "cannot write the store\n";
                std::exit(1);
            }
        }
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_ListAndLookUpDescriptions(benchmark::State& state) {
    auto& f = fixture();
    const kelvaro::DescriptionStore store(f.data.toStdString());
    const auto folder = f.pictures.toStdString();
    for (auto _ : state) {
        const auto listing = kelvaro::searchDirectory(f.pictures, kelvaro::Listing::files);
        std::size_t described = 0;
        for (const auto& entry : *listing)
            described += !store.finddescription(entry.name.toStdString(), folder).empty();
        if (described != kPictures / kDescribedEvery)
            state.SkipWithError("wrong number of descriptions found");
        benchmark::DoNotOptimize(described);
    }
}
BENCHMARK(BM_ListAndLookUpDescriptions)->Unit(benchmark::kMillisecond);

void BM_CreatePackage(benchmark::State& state) {
    auto& f = fixture();
    const kelvaro::DescriptionStore store(f.data.toStdString());
    const kelvaro::PackageSource source{f.pictures.toStdString(),
                                        "http://example.org/pictures/",
                                        "http://example.org/",
                                        "A picture of ours.",
                                        true,
                                        false,
                                        false,
                                        kelvaro::packageCreator()};
    for (auto _ : state) {
        const auto run = kelvaro::createPackage(source, store, f.package.toStdString(),
                                                [](std::size_t, std::size_t) {});
        if (!run || run->records != kPictures)
            state.SkipWithError("the package was not written whole");
    }
}
BENCHMARK(BM_CreatePackage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
