// Making a package of a folder of 5,000 pictures, 1,000 of them described,
// against the least that any maker must do: list the folder and look up the
// description of every picture in the store. The package is made both by the
// routine alone and by the creation dialog, which repaints its progress bar and
// status line as it goes.

#include "support/benchmain.h"

#include "package/packagecreation.h"
#include "package/packagecreationdialog.h"
#include "platform/directory.h"
#include "storage/descriptionstore.h"
#include "ui/appstate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

const int kPictures = kelvaro::bench::measuredOr(5'000, 50);
constexpr int kDescribedEvery = 5; // 1,000 of the 5,000

struct Fixture {
    QTemporaryDir root; // the program folder: data/ is its description store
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
        for (const auto& file : listing->files)
            described += !store.findDescription(file.toStdString(), folder).empty();
        if (described != std::size_t(kPictures / kDescribedEvery))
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
        if (!run || run->records != std::size_t(kPictures))
            state.SkipWithError("the package was not written whole");
    }
}
BENCHMARK(BM_CreatePackage)->Unit(benchmark::kMillisecond);

// The save dialog always answers with the bench's package.
class FixedSaveName final : public kelvaro::FileDialogs {
public:
    explicit FixedSaveName(QString path) : path_(std::move(path)) {}
    std::optional<QString> open(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> save(QWidget*, const QString&, const QString&, const QString&) override {
        return path_;
    }

private:
    QString path_;
};

void BM_DialogCreatesPackage(benchmark::State& state) {
    auto& f = fixture();
    kelvaro::Platform platform;
    platform.fileDialogs = std::make_unique<FixedSaveName>(f.package);
    kelvaro::AppState shared(f.root.path(), platform);
    kelvaro::PackageCreationDialog dialog(shared);
    // The controls by the object names skins and accessibility tools know.
    dialog.findChild<QLineEdit*>(QStringLiteral("txtsourcepath"))->setText(f.pictures);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtweburl"))
        ->setText(QStringLiteral("http://example.org/pictures/"));
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
    const auto* status = dialog.findChild<QLabel*>(QStringLiteral("txtdata"));
    dialog.show();
    const auto done = QStringLiteral("Processing %1 files. - complete.").arg(kPictures);
    for (auto _ : state) {
        // Each round writes a new package: no question whether to replace one.
        state.PauseTiming();
        QFile::remove(f.package);
        state.ResumeTiming();
        create->click();
        if (status->text() != done)
            state.SkipWithError("the dialog did not finish the package");
    }
}
BENCHMARK(BM_DialogCreatesPackage)->Unit(benchmark::kMillisecond);

} // namespace
