// Keyword search over a description store of 50,000 described pictures, 10,000
// of them hits, beside reading and decoding the whole store with nothing else to
// do: the core's scan and rule, and the search window's "go" filling its lists.
// Each search should stay within 1.5 times the plain read; the last lines of the
// output give the ratios.

#include "support/benchmain.h"

#include "describe/keywordsearch.h"
#include "describe/searchwindow.h"
#include "platform/listbox.h"
#include "storage/descriptionstore.h"
#include "storage/recordfile.h"
#include "ui/appstate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <map>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kelvaro::DescriptionRecord;

const int kPictures = kelvaro::bench::measuredOr(50'000, 500);
// The first fifth of the names stand in two folders each.
const int kNames = kPictures / 5 * 4;
constexpr int kHitEvery = 5; // a fifth of the pictures are hits

std::string record(const DescriptionRecord& fields, int position) {
    std::string bytes(kelvaro::kDescriptionRecordLength, ' ');
    kelvaro::writeInt16(bytes, 0, static_cast<std::int16_t>(position));
    kelvaro::writeTextField(bytes, 2, fields.fileName);
    kelvaro::writeTextField(bytes, 256, fields.folder);
    kelvaro::writeTextField(bytes, 510, fields.description);
    kelvaro::writeTextField(bytes, 764, fields.keywords);
    return bytes;
}

std::string keywords(std::mt19937& random, bool hit) {
    static const char* const words[] = {"Beach",  "mountain", "\"New York\"", "family",  "Café",
                                        "dog",    "CAT",      "winter",       "Zürich",  "holiday",
                                        "garden", "birthday", "river",        "Old Town"};
    std::uniform_int_distribution<int> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> count(3, 12);
    std::string text = hit ? "Sunset" : "";
    for (int n = count(random); n > 0; --n) {
        if (!text.empty()) {
            text += ' ';
        }
        text += words[pick(random)];
    }
    return text;
}

// The store, made once per run in a folder of its own and removed at exit.
class GeneratedStore {
public:
    GeneratedStore() {
        folder_ =
            fs::temp_directory_path() / ("kelvaro-search-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "data");
        std::mt19937 random(4);
        std::vector<std::string> files(kNames);
        for (int i = 0; i < kPictures; ++i) {
            const int name = i % kNames;
            const DescriptionRecord fields{"img" + std::to_string(name) + ".jpg",
                                           "/home/user/Pictures/" +
                                               std::string(i < kNames ? "2023" : "2024") + "/",
                                           "A picture of the day, number " + std::to_string(i),
                                           keywords(random, i % kHitEvery == 0)};
            files[name] += record(
                fields,
                static_cast<int>(files[name].size() / kelvaro::kDescriptionRecordLength) + 1);
        }
        for (int name = 0; name < kNames; ++name) {
            std::ofstream(folder_ / "data" / ("img" + std::to_string(name) + ".dat"),
                          std::ios::binary)
                << files[name];
        }
    }
    ~GeneratedStore() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // The program folder holding the store as data/.
    QString programFolder() const { return QString::fromStdString(folder_.string()); }
    kelvaro::DescriptionStore store() const { return kelvaro::DescriptionStore(folder_ / "data"); }

private:
    fs::path folder_;
};

const GeneratedStore& generated() {
    static const GeneratedStore instance;
    return instance;
}

void BM_ReadWholeStore(benchmark::State& state) {
    const auto store = generated().store();
    for (auto _ : state) {
        std::size_t records = 0;
        std::size_t bytes = 0;
        store.forEachRecord([&](const DescriptionRecord& r) {
            ++records;
            bytes += r.fileName.size() + r.folder.size() + r.description.size() + r.keywords.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
        if (records != std::size_t(kPictures)) {
            state.SkipWithError("the store does not hold every record");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_SearchStore(benchmark::State& state) {
    const auto store = generated().store();
    const kelvaro::KeywordQuery query("sunset", kelvaro::WordJoin::both, "");
    for (auto _ : state) {
        std::size_t hits = 0;
        kelvaro::searchStore(store, query, [&](const DescriptionRecord& r) {
            ++hits;
            benchmark::DoNotOptimize(r.fileName.data());
        });
        if (hits != std::size_t(kPictures / kHitEvery)) {
            state.SkipWithError("wrong number of hits");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_SearchWindow(benchmark::State& state) {
    auto platform = kelvaro::Platform::real();
    kelvaro::AppState shared(generated().programFolder(), platform);
    kelvaro::SearchWindow window(shared);
    window.show();
    for (auto _ : state) {
        window.firstWordBox().setText(QStringLiteral("Sunset"));
        window.goButton().click();
        // The search runs on a worker and its hits come through the event loop;
        // the hourglass goes when the last of them is listed.
        while (QGuiApplication::overrideCursor()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (window.hitList().listCount() != kPictures / kHitEvery ||
            window.hitFolders().listCount() != kPictures / kHitEvery) {
            state.SkipWithError("wrong number of hits listed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

BENCHMARK(BM_ReadWholeStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWindow)->Unit(benchmark::kMillisecond);

// The console report, then each search's time against the plain read.
class RatioReporter : public kelvaro::bench::CheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                realMs_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        CheckedReporter::ReportRuns(runs);
    }
    void Finalize() override {
        CheckedReporter::Finalize();
        const auto read = realMs_.find("BM_ReadWholeStore");
        if (read == realMs_.end() || read->second <= 0) {
            return;
        }
        std::printf("\nread and decode the whole store: %8.1f ms\n", read->second);
        for (const char* name : {"BM_SearchStore", "BM_SearchWindow"}) {
            if (const auto search = realMs_.find(name); search != realMs_.end()) {
                std::printf("%-32s %8.1f ms  = %.2f x the read\n", name, search->second,
                            search->second / read->second);
            }
        }
    }

private:
    std::map<std::string, double> realMs_;
};

} // namespace

int main(int argc, char** argv) {
    // The search window needs a display; none is asked of a benchmark.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    RatioReporter reporter;
    return kelvaro::bench::runBenchmarks(argc, argv, &reporter);
}
