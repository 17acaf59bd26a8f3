// The picture loader on any file content, as the file list opens a picture: the
// header's declared size, then the decode (libjpeg-turbo for JPEGs; libheif,
// libavif and libjxl for HEIC, AVIF and JPEG XL; QImageReader for the rest) under
// a small budget, so that no input may take more than it, and a JPEG's part shown
// first. A file that starts as a TIFF is also opened as a camera RAW file.

#include "platform/animationframes.h"
#include "platform/pictureloader.h"
#include "scratchfolder.h"

#include <QLoggingCategory>
#include <QRect>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {
// Small, so that a bomb is refused here long before the fuzzer's memory limit and
// no run spends long decoding a large picture.
constexpr qint64 kBudgetBytes = 1024 * 1024;
} // namespace

// Every run allocates and frees buffers of tens of KB (the decoder's read
// buffer, Qt's): with AddressSanitizer's default quarantine (256 MB) each run
// then takes fresh pages. A small quarantine keeps runs fast and still catches a
// use after free within the run.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}

// Qt's image readers warn about every damaged picture, thousands of times a
// second; the fuzzer only needs to know whether a run failed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

namespace {

void tryPicture(const std::filesystem::path& file, std::string_view bytes) {
    kelvaro::fuzzing::ScratchFolder::put(file, bytes);
    const auto path = QString::fromStdString(file.string());

    const auto declared = kelvaro::declaredPictureSize(path);
    const auto picture = kelvaro::loadPicture(path, kBudgetBytes);
    if (picture && (picture->isNull() || kelvaro::decodedBytes(picture->size()) > kBudgetBytes))
        std::abort();
    if (!picture && picture.failure().message.empty())
        std::abort();
    // The part of a JPEG shown while the whole one decodes. Its budget is the
    // machine's, so it is asked only of pictures within the small one.
    if (declared && kelvaro::decodedBytes(*declared) <= kBudgetBytes) {
        const QRect region(declared->width() / 4, declared->height() / 2, declared->width() / 2,
                           declared->height() / 2);
        const auto part = kelvaro::loadVisibleRegion(path, region);
        if (part && part->size() != region.size())
            std::abort();
    }
    // An animation's frames, as the player reads them: a few rounds past its last
    // frame, each within the budget.
    if (auto frames = kelvaro::openAnimation(path, kBudgetBytes)) {
        constexpr int kMostFrames = 12;
        for (int i = 0; i < kMostFrames; ++i) {
            const auto frame = frames->next();
            if (!frame || !*frame)
                break;
            if ((*frame)->picture.isNull() ||
                kelvaro::decodedBytes((*frame)->picture.size()) > kBudgetBytes)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzzing::ScratchFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tryPicture(folder.path() / "picture", bytes);
    // Camera RAW files are TIFF files told by their ending: a file that starts as
    // a TIFF is tried as one too.
    if (bytes.starts_with("II") || bytes.starts_with("MM"))
        tryPicture(folder.path() / "picture.dng", bytes);
    return 0;
}
