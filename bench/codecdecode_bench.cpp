// HEIC, AVIF and JPEG XL decoding beside the libraries' own command-line decoders
// on the same file. Each round decodes the file twice, interleaved so that both
// see the same load on the machine:
//  - loader_ms: the picture loader (file mapped, decode into the final picture,
//    colour profile attached);
//  - tool_ms: heif-convert, avifdec or djxl decoding it to a file in memory
//    (/dev/shm), process start included; heif-convert and avifdec write raw
//    YUV (y4m), djxl RGB (PPM);
// and the ratio of their medians (loader/tool; the goal is at most 1.2).
// Sizes: 12 megapixels (4000 x 3000), a phone's photograph, and 64 x 48 for a
// quick run of every path (--benchmark_filter=tiny, as the test command runs it).

#include "platform/pictureloader.h"
#include "support/benchmain.h"
#include "support/pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Codec {
    const char* ending;
    QString encoder;
    QStringList encoderArguments; // before the input and output
    QString decoder;
    const char* decodedEnding;
};

const Codec& codecOf(const char* ending) {
    static const Codec codecs[] = {
        {"heic", "heif-enc", {"-q", "80", "-o"}, "heif-convert", "y4m"},
        {"avif", "avifenc", {"-s", "8", "-j", "2"}, "avifdec", "y4m"},
        {"jxl", "cjxl", {"-e", "3"}, "djxl", "ppm"},
    };
    for (const auto& codec : codecs)
        if (qstrcmp(codec.ending, ending) == 0)
            return codec;
    std::abort();
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString scratchFolder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/kelvaro-bench-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kelvaro-bench-XXXXXX"));
    return dir.path();
}

// The photograph in the codec's type, made once by its encoder.
QString pictureFile(const Codec& codec, QSize size) {
    const auto base =
        scratchFolder() + QStringLiteral("/%1x%2").arg(size.width()).arg(size.height());
    const auto path = base + QLatin1Char('.') + QLatin1String(codec.ending);
    if (QFile::exists(path))
        return path;
    const auto png = base + QStringLiteral(".png");
    if (!QFile::exists(png))
        kelvaro::bench::photograph(size).save(png, "PNG");
    // heif-enc takes its output after -o, then the input; avifenc its options,
    // then input and output; cjxl input and output, then its options.
    const auto arguments = codec.encoder == QLatin1String("heif-enc")
                               ? codec.encoderArguments + QStringList{path, png}
                           : codec.encoder == QLatin1String("avifenc")
                               ? codec.encoderArguments + QStringList{png, path}
                               : QStringList{png, path} + codec.encoderArguments;
    if (!run(codec.encoder, arguments))
        return {};
    return path;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Decode(benchmark::State& state, const char* ending, QSize size) {
    const auto& codec = codecOf(ending);
    const auto path = pictureFile(codec, size);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(codec.encoder + QStringLiteral(" is missing or failed")));
        return;
    }
    const auto out =
        scratchFolder() + QStringLiteral("/decoded.") + QLatin1String(codec.decodedEnding);
    std::vector<double> loader;
    std::vector<double> tool;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto picture = kelvaro::loadPicture(path);
        loader.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!picture || picture->size() != size) {
            state.SkipWithError("the loader did not decode the picture");
            return;
        }
        state.PauseTiming();
        clock.restart();
        const bool decoded = run(codec.decoder, {path, out});
        tool.push_back(double(clock.nsecsElapsed()) / 1e6);
        QFile::remove(out);
        state.ResumeTiming();
        if (!decoded) {
            state.SkipWithError(
                qPrintable(codec.decoder + QStringLiteral(" is missing or failed")));
            return;
        }
    }
    state.counters["loader_ms"] = median(loader);
    state.counters["tool_ms"] = median(tool);
    state.counters["loader/tool"] = median(loader) / median(tool);
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK_CAPTURE(Decode, heic_12MP, "heic", QSize(4000, 3000))
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<7>);
BENCHMARK_CAPTURE(Decode, avif_12MP, "avif", QSize(4000, 3000))
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<7>);
BENCHMARK_CAPTURE(Decode, jxl_12MP, "jxl", QSize(4000, 3000))
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<7>);
BENCHMARK_CAPTURE(Decode, heic_tiny, "heic", QSize(64, 48))->Iterations(1);
BENCHMARK_CAPTURE(Decode, avif_tiny, "avif", QSize(64, 48))->Iterations(1);
BENCHMARK_CAPTURE(Decode, jxl_tiny, "jxl", QSize(64, 48))->Iterations(1);
