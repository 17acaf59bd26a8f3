// JPEG decoding beside its lower bound. Each round decodes the same file three
// ways, interleaved so that all three see the same load on the machine:
//  - new_ms: the picture loader, which hands JPEGs to libjpeg-turbo directly
//    (file read, decode into the final RGB32 picture, EXIF orientation applied);
//  - qimagereader_ms: QImageReader with its EXIF orientation applied, as the
//    loader did before;
//  - djpeg_ms: the djpeg program (libjpeg-turbo alone) decoding the file to
//    /dev/null, process start included;
//  - rows_ms: libjpeg-turbo in this process decoding the file row by row into one
//    reused row, as djpeg does without its process: the library's own limit;
//  - region_ms (upright pictures): the loader's decode of only a 1920 x 1080 screen's
//    worth at the top left, as the image window shows a large picture first;
// and the ratios of their medians. Sizes: 24 megapixels (6000 x 4000) and 2
// megapixels (1732 x 1155), stored upright, and 24 megapixels taken upright with
// the camera turned (EXIF orientation 6), as portrait photographs come.
// The benchmark's own time is the loader's.
//
// TaggedDecode: the cost of true colours. A 24-megapixel JPEG with a ProPhoto RGB
// profile (matrix and curves, as editors write it) is decoded by the loader, which
// converts it into the display's colours (sRGB here) as the rows come out, beside
// the same file without the profile:
//  - decode_ms: the untagged file, decoded as it is;
//  - tagged_ms: the tagged file, decoded and converted;
//  - convert_ms: the conversion alone, over the decoded picture;
//  - convert/decode and (tagged-decode)/decode: the conversion's share.

#include "platform/displaycolours.h"
#include "platform/pictureloader.h"
#include "support/benchmain.h"
#include "support/pictures.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

// A smoke run decodes pictures a tenth as wide and high.
QSize sized(QSize measured) {
    return kelvaro::bench::measuredOr(measured, measured / 10);
}

// An APP1 EXIF block holding only orientation 6, put right after the start marker.
QByteArray withOrientation6(const QByteArray& jpeg) {
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0",
                    32);
    QByteArray segment("\xff\xe1\0\0", 4);
    qToBigEndian(quint16(exif.size() + 2), segment.data() + 2);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

QString pictureFile(QSize size, bool turned) {
    static QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("%1x%2%3.jpg")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(turned ? QStringLiteral("-turned") : QString()));
    if (!QFile::exists(path)) {
        kelvaro::bench::photograph(size).save(path, "JPG", 90);
        if (turned) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const auto bytes = withOrientation6(file.readAll());
            file.close();
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
        }
    }
    return path;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0 : (values[(n - 1) / 2] + values[n / 2]) / 2;
}

// The bare decode: libjpeg's standard error handling, which ends the program, is
// enough for a file this benchmark wrote itself.
void decodeRows(const QString& path) {
    const std::unique_ptr<FILE, decltype(&std::fclose)> file(
        std::fopen(QFile::encodeName(path).constData(), "rb"), &std::fclose);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(size_t(info.output_width) * 4);
    JSAMPROW rows[] = {row.data()};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

template <class Work> double timedMs(const Work& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void Decode(benchmark::State& state, QSize size, bool turned) {
    const auto djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
        return;
    }
    const auto path = pictureFile(size, turned);
    const QSize upright = turned ? size.transposed() : size;
    std::vector<double> ours, qt, bare, rows, region;
    const QRect screen(0, 0, 1920, 1080);
    for (auto _ : state) {
        const double ms = timedMs([&] {
            const auto picture = kelvaro::loadPicture(path);
            if (!picture || picture->size() != upright)
                state.SkipWithError("the loader did not decode the picture");
        });
        ours.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        qt.push_back(timedMs([&] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            benchmark::DoNotOptimize(picture.constBits());
        }));
        bare.push_back(timedMs([&] {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(djpeg, {path});
            process.waitForFinished(-1);
        }));
        rows.push_back(timedMs([&] { decodeRows(path); }));
        if (!turned) {
            region.push_back(timedMs([&] {
                const auto part = kelvaro::loadVisibleRegion(path, screen);
                if (!part || part->size() != screen.size().boundedTo(size))
                    state.SkipWithError("the loader did not decode the region");
            }));
        }
    }
    const double oursMs = median(ours), qtMs = median(qt), djpegMs = median(bare),
                 rowsMs = median(rows);
    state.counters["new_ms"] = oursMs;
    state.counters["qimagereader_ms"] = qtMs;
    state.counters["djpeg_ms"] = djpegMs;
    state.counters["rows_ms"] = rowsMs;
    state.counters["new/djpeg"] = oursMs / djpegMs;
    state.counters["qimagereader/djpeg"] = qtMs / djpegMs;
    state.counters["new/rows"] = oursMs / rowsMs;
    state.counters["qimagereader/new"] = qtMs / oursMs;
    if (!region.empty()) {
        state.counters["region_ms"] = median(region);
        state.counters["region/djpeg"] = median(region) / djpegMs;
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

// The photograph in ProPhoto's numbers, saved with the profile (the toolkit embeds
// it) and without.
QString wideGamutFile(QSize size, bool tagged) {
    static QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("%1x%2-prophoto%3.jpg")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(tagged ? QString() : QStringLiteral("-untagged")));
    if (!QFile::exists(path)) {
        QImage picture = kelvaro::bench::photograph(size);
        picture.setColorSpace(QColorSpace::SRgb);
        picture.convertToColorSpace(QColorSpace::ProPhotoRgb);
        if (!tagged)
            picture.setColorSpace(QColorSpace());
        picture.save(path, "JPG", 90);
    }
    return path;
}

void TaggedDecode(benchmark::State& state, QSize size) {
    const auto tagged = wideGamutFile(size, true);
    const auto untagged = wideGamutFile(size, false);
    const auto profile = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile();
    const auto conversion = kelvaro::displayConversionFrom(profile);
    if (!conversion) {
        state.SkipWithError("ProPhoto needs no conversion on this display");
        return;
    }
    std::vector<double> decode, taggedDecode, convert;
    for (auto _ : state) {
        {
            QImage plain;
            decode.push_back(timedMs([&] {
                auto picture = kelvaro::loadPicture(untagged);
                if (picture)
                    plain = std::move(*picture);
            }));
            if (plain.size() != size)
                state.SkipWithError("the loader did not decode the picture");
            convert.push_back(timedMs([&] { kelvaro::convertPicture(plain, *conversion); }));
        }
        // With the picture above let go of, so that both decodes find the same
        // memory free (a second one at once would find fewer large pages).
        const double ms = timedMs([&] {
            const auto picture = kelvaro::loadPicture(tagged);
            if (!picture || picture->size() != size)
                state.SkipWithError("the loader did not decode the tagged picture");
        });
        taggedDecode.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    const double decodeMs = median(decode), taggedMs = median(taggedDecode),
                 convertMs = median(convert);
    state.counters["decode_ms"] = decodeMs;
    state.counters["tagged_ms"] = taggedMs;
    state.counters["convert_ms"] = convertMs;
    state.counters["convert/decode"] = convertMs / decodeMs;
    state.counters["(tagged-decode)/decode"] = (taggedMs - decodeMs) / decodeMs;
}

} // namespace

BENCHMARK_CAPTURE(TaggedDecode, 24MP_ProPhoto, sized(QSize(6000, 4000)))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<9>);
BENCHMARK_CAPTURE(Decode, 24MP, sized(QSize(6000, 4000)), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<15>);
BENCHMARK_CAPTURE(Decode, 24MP_turned, sized(QSize(6000, 4000)), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<15>);
BENCHMARK_CAPTURE(Decode, 2MP, sized(QSize(1732, 1155)), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(kelvaro::bench::rounds<40>);
