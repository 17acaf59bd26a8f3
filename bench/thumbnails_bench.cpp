// The companion tools' thumbnails: one camera-sized JPEG decoded straight at
// thumbnail size against decoded whole and then scaled, and a folder's sheet
// filled on the thread pool (kv_thumb's window, kv_html's gallery).

#include "support/benchmain.h"
#include "thumbnails.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace {

const int kFolderSize = kelvaro::bench::measuredOr(200, 4);
const QSize kPictureSize = kelvaro::bench::measuredOr(QSize(4000, 3000), QSize(400, 300));

// A folder of 4000 x 3000 JPEGs of about the size a camera writes.
const QTemporaryDir& pictureFolder() {
    static const QTemporaryDir folder = [] {
        QTemporaryDir dir;
        QImage picture(kPictureSize, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // Smooth areas with fine grain, about as a 12-megapixel photograph.
                const int grain = ((x * 7919) ^ (y * 104729)) & 0x1F;
                line[x] = qRgb((x / 16 + grain) & 0xFF, (y / 12 + grain) & 0xFF,
                               ((x + y) / 28 + grain) & 0xFF);
            }
        }
        for (int i = 0; i < kFolderSize; ++i)
            picture.save(
                dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), "JPG",
                85);
        return dir;
    }();
    return folder;
}

void BM_ThumbnailDecodedAtSize(benchmark::State& state) {
    const auto path = pictureFolder().filePath(QStringLiteral("photo0000.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::loadThumbnail(path));
}
BENCHMARK(BM_ThumbnailDecodedAtSize)->Unit(benchmark::kMillisecond);

void BM_ThumbnailDecodedWholeThenScaled(benchmark::State& state) {
    const auto path = pictureFolder().filePath(QStringLiteral("photo0000.jpg"));
    for (auto _ : state) {
        QImageReader reader(path);
        benchmark::DoNotOptimize(reader.read().scaled(kelvaro::kThumbnailBox, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_ThumbnailDecodedWholeThenScaled)->Unit(benchmark::kMillisecond);

void BM_FolderThumbnailsOnThreadPool(benchmark::State& state) {
    const auto folder = pictureFolder().path();
    const auto names = kelvaro::folderPictures(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::loadThumbnails(folder, names));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_FolderThumbnailsOnThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kelvaro::bench::runBenchmarks(argc, argv);
}
