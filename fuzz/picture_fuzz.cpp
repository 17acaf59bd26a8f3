// The picture loader on any file content, as the file list opens a picture: the
// header's declared size, then the decode (libjpeg-turbo for JPEGs, QImageReader
// for the rest) under a small budget, so that no input may take more than it.

#include "platform/pictureloader.h"
#include "scratchfolder.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {
// Small, so that a bomb is refused here long before the fuzzer's memory limit.
constexpr qint64 kBudgetBytes = 16 * 1024 * 1024;
} // namespace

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
