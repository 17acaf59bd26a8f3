// Reading the whole description store (every record decoded, as the keyword
// search does) against the least any reader must do: open, read and close each
// store file. Both work on the same generated store of 50,000 described pictures.

#include "support/benchmain.h"

#include "storage/descriptionstore.h"
#include "storage/recordfile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvaro::kDescriptionRecordLength;

const int kPictures = kelvaro::bench::measuredOr(50'000, 500);
constexpr int kSharedEvery = 10; // every tenth picture shares its store file with a .gif

// Set by makeStore before the benchmarks run, read by both of them, and deleted with its contents
// by main.
fs::path storeFolder;

// Builds one record on a ground of blanks, so bytes that the field writers leave alone stay
// spaces. The position takes the first two bytes; the four text fields start 254 bytes apart, at
// 2, 256, 510 and 764.
std::string record(int position, const std::string& fileName, int picture) {
    std::string bytes(kDescriptionRecordLength, ' ');
    kelvaro::writeInt16(bytes, 0, static_cast<std::int16_t>(position));
    kelvaro::writeTextField(bytes, 2, fileName);
    // Whole-number division puts 500 pictures in each named folder: pictures 0 to 499 are in set0,
    // picture 1234 is in set2.
    kelvaro::writeTextField(bytes, 256,
                            "/home/user/Pictures/set" + std::to_string(picture / 500) + "/");
    kelvaro::writeTextField(bytes, 510,
                            "Picture " + std::to_string(picture) +
                                ": the bay at sunset, boats coming home, taken from the hill\r\n"
                                "behind the old harbour.");
    kelvaro::writeTextField(bytes, 764, "sea sunset boats harbour holiday");
    return bytes;
}

void makeStore() {
    // mkdtemp writes the real name over the six X's in place, so it needs a writable string, which
    // afterwards holds the path.
    std::string pattern = (fs::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    storeFolder = pattern;
    for (int picture = 0; picture < kPictures;) {
        const std::string stem = "photo" + std::to_string(picture);
        std::string bytes = record(1, stem + ".jpg", picture++);
        // The count has already moved on here, so the test concerns the next picture: after
        // photo9.jpg it is 10, and picture 10 goes into photo9.dat as photo9.gif. The next file is
        // then photo11.dat. The upper bound keeps the last picture from gaining a partner beyond
        // kPictures.
        if (picture % kSharedEvery == 0 && picture < kPictures) {
            bytes += record(2, stem + ".gif", picture++);
        }
        const fs::path file = storeFolder / (stem + ".dat");
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write ends the program like a failed one, so no benchmark runs on a cut-off
        // record.
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror(file.c_str());
            std::exit(1);
        }
        ::close(fd);
    }
}

// The bare loop: list the folder, open, read and close every *.dat file.
void BM_BareOpenReadClose(benchmark::State& state) {
    // One buffer serves every file, allocated ahead of the loop so that its cost stays out of the
    // timing.
    std::vector<char> buffer(64 * 1024);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& entry : fs::directory_iterator(storeFolder)) {
            if (!entry.path().native().ends_with(".dat")) {
                continue;
            }
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t got = 0;
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
                bytes += got;
            }
            ::close(fd);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                       (kPictures - kPictures / kSharedEvery),
                                                   benchmark::Counter::kIsRate);
}

// The store reader: every record of every file, all four fields decoded.
void BM_StoreForEachRecord(benchmark::State& state) {
    const kelvaro::DescriptionStore store(storeFolder);
    std::int64_t records = 0;
    for (auto _ : state) {
        store.forEachRecord([&](const kelvaro::DescriptionRecord& r) {
            benchmark::DoNotOptimize(r.keywords.data());
            ++records;
            return true;
        });
    }
    // Averaged over the passes, so visiting the whole generated store gives kPictures: 50,000, or
    // 500 in a smoke run.
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(records) / static_cast<double>(state.iterations()));
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BareOpenReadClose)->Unit(benchmark::kMillisecond)->Apply(kelvaro::bench::seconds<2>);
BENCHMARK(BM_StoreForEachRecord)->Unit(benchmark::kMillisecond)->Apply(kelvaro::bench::seconds<2>);

} // namespace

int main(int argc, char** argv) {
    makeStore();
    // The status is kept so that the store can be removed first, also when a benchmark failed.
    const int status = kelvaro::bench::runBenchmarks(argc, argv);
    fs::remove_all(storeFolder);
    return status;
}
