// The picture loader on any file content, as the file list opens a picture: the
// header's declared size, then the decode (libjpeg-turbo for JPEGs, QImageReader
// for the rest) under a small budget, so that no input may take more than it.

#include "platform/pictureloader.h"
#include "scratchfolder.h"

#include <QLoggingCategory>
#include <QString>
#include <cstdint>
#include <cstdlib>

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzzing::ScratchFolder folder;
    const auto file = folder.path() / "picture";
    kelvaro::fuzzing::ScratchFolder::put(
        file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto path = QString::fromStdString(file.string());

    (void)kelvaro::declaredPictureSize(path);
    const auto picture = kelvaro::loadPicture(path, kBudgetBytes);
    if (picture && (picture->isNull() || kelvaro::decodedBytes(picture->size()) > kBudgetBytes))
        std::abort();
    if (!picture && picture.failure().message.empty())
        std::abort();
    return 0;
}
