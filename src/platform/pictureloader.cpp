/*
 * Turns a path or an open device into a decoded QImage, or into a Failure that says why not. The
 * path overloads end in the one that takes a budget and a stop callback; it opens the file with
 * openPictureFile(), looks at its first bytes and chooses one decoder, with QImageReader for
 * whatever no test claims. The tests peek, so the chosen decoder still begins at the first byte;
 * the JPEG attempt does consume its input, which has to be rewound or held in memory before
 * QImageReader may try. That a picture was reduced or only partly read is noted in the QImage's
 * own text entries, so it travels with the picture.
 */
#include "platform/pictureloader.h"

#include "jpeg/decodelimits.h"
#include "platform/avifdecoder.h"
#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/heifdecoder.h"
#include "platform/jpegdecoder.h"
#include "platform/jxldecoder.h"
#include "platform/picturetypes.h"
#include "platform/pngreducer.h"
#include "platform/rawpreview.h"
#include "storage/failures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {
namespace {

// The allocation limit counts whole megabytes, so the budget is rounded up: 16 MB and one byte
// becomes 17. Rounding down would turn a budget under 1 MB into 0, which Qt takes as no limit at
// all.
Outcome<QImage> decode(QImageReader& reader, const QString& name, qint64 budgetBytes) {
    reader.setAutoTransform(true);
    // Formats whose header does not tell the size still stop at the budget.
    reader.setAllocationLimit(int((budgetBytes + (1 << 20) - 1) >> 20));
    if (!reader.canRead())
        return Failure{PictureFailure::notAPicture, name.toStdString()};
    // Refuses before any pixel is decoded. A header that tells no size gives an invalid QSize and
    // passes, leaving the allocation limit to stop the read.
    if (const auto size = reader.size(); size.isValid() && decodedBytes(size) > budgetBytes)
        return pictureTooLarge();
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Only an unknown format counts as "not a picture"; any other error means the format was
        // recognised, and it keeps the reader's own words.
        const auto error = reader.error();
        if (error == QImageReader::UnsupportedFormatError)
            return Failure{PictureFailure::notAPicture, name.toStdString()};
        return Failure{PictureFailure::loaderFailed, reader.errorString().toStdString()};
    }
    toDisplayColours(image);
    return image;
}

// JPEGs go to libjpeg-turbo directly; nothing when QImageReader is to read the file
// (from its start again). A damaged JPEG says what QImageReader says of unreadable data.
std::optional<Outcome<QImage>> decodeJpegFile(QIODevice& file, qint64 budgetBytes,
                                              const StopAsked& stopAsked = {}) {
    auto decoded = decodeJpeg(file, budgetBytes, stopAsked);
    if (auto* picture = std::get_if<QImage>(&decoded))
        return Outcome<QImage>(std::move(*picture));
    // The first three refusals are final and become failures. Only notHandled leaves the switch,
    // and the empty optional it leads to tells the caller to try QImageReader.
    switch (std::get<JpegRefusal>(decoded)) {
    case JpegRefusal::tooLarge:
        return pictureTooLarge();
    case JpegRefusal::damaged:
        // Translating in QImageReader's own context finds Qt's translation of this sentence where
        // one is loaded, so both decoders report damage in the same language.
        return Failure{
            PictureFailure::loaderFailed,
            QCoreApplication::translate("QImageReader", "Unable to read image data").toStdString()};
    case JpegRefusal::stopped:
        return Failure{PictureFailure::loaderFailed, "Stopped: the picture is no longer wanted."};
    case JpegRefusal::notHandled:
        break;
    }
    return std::nullopt;
}

// Larger than any real JPEG file: a damaged one beyond this is read from the file.
constexpr qint64 kHeldJpegBytes = 64 << 20;

// QImageReader on bytes held in memory: its JPEG reader asks its device again for
// every two bytes a damaged marker skips past the end, each a system call on a file.
Outcome<QImage> decodeHeld(QByteArray bytes, const QString& name, qint64 budgetBytes) {
    // The buffer points at the parameter rather than copying it, so `bytes` has to outlive it, and
    // `held` has to outlive the reader declared after it.
    QBuffer held(&bytes);
    held.open(QIODevice::ReadOnly);
    QImageReader reader(&held);
    return decode(reader, name, budgetBytes);
}

// The bytes a file's first box or signature takes, enough to tell its decoder.
constexpr qint64 kHeadBytes = 64;

bool isCameraRaw(const QString& path) {
    const auto* type = pictureTypeOf(QFile::encodeName(path).toStdString());
    return type && type->decoder == PictureDecoder::cameraRaw;
}

// The decoder of a file told by its first bytes (or, for camera RAW, its name)
// that QImageReader does not read; nothing for any other file.
enum class MappedDecoder { heif, avif, jpegXl, cameraRaw };

// Content is asked before the name: a HEIF file with a camera RAW ending still goes to the HEIF
// decoder. An empty path, as the device overload passes, can never give cameraRaw.
std::optional<MappedDecoder> mappedDecoderOf(QByteArrayView head, const QString& path) {
    switch (isoPictureOf(head)) {
    case IsoPicture::heif:
        return MappedDecoder::heif;
    case IsoPicture::avif:
        return MappedDecoder::avif;
    case IsoPicture::none:
        break;
    }
    if (startsJpegXl(head))
        return MappedDecoder::jpegXl;
    if (!path.isEmpty() && isCameraRaw(path))
        return MappedDecoder::cameraRaw;
    return std::nullopt;
}

// Runs `job` on the file's bytes, mapped rather than read: a decoder reads only
// what it needs of them.
template <class Job>
auto withMappedFile(QFile& file, const Job& job) -> std::optional<decltype(job({}))> {
    if (file.size() <= 0)
        return std::nullopt;
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return std::nullopt;
    auto result = job(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
    file.unmap(mapped);
    return result;
}

// cameraRaw leaves the switch for the shared return at the end, so a decoder added to the enum
// without a case here would be treated as a RAW preview.
Outcome<QImage> decodeWith(MappedDecoder decoder, QByteArrayView bytes, qint64 budgetBytes) {
    switch (decoder) {
    case MappedDecoder::heif:
        return decodeHeif(bytes, budgetBytes);
    case MappedDecoder::avif:
        return decodeAvif(bytes, budgetBytes);
    case MappedDecoder::jpegXl:
        return decodeJpegXl(bytes, budgetBytes);
    case MappedDecoder::cameraRaw:
        break;
    }
    return decodeRawPreview(bytes, budgetBytes);
}

// Only a PNG over the budget is sent to the reducing decoder. One exactly at the budget, or whose
// size cannot be told from `head`, stays with QImageReader.
bool isPngOverBudget(QByteArrayView head, qint64 budgetBytes) {
    const auto declared = pngDeclaredSize(head);
    return declared && decodedBytes(*declared) > budgetBytes;
}

std::optional<QSize> declaredSizeWith(MappedDecoder decoder, QByteArrayView bytes) {
    switch (decoder) {
    case MappedDecoder::heif:
        return heifDeclaredSize(bytes);
    case MappedDecoder::avif:
        return avifDeclaredSize(bytes);
    case MappedDecoder::jpegXl:
        return jpegXlDeclaredSize(bytes);
    case MappedDecoder::cameraRaw:
        break;
    }
    return rawPreviewSize(bytes);
}

} // namespace

namespace {
const QString kPartReadKey = QStringLiteral("Kelvaro part read");
const QString kWholeSizeKey = QStringLiteral("Kelvaro whole size");
} // namespace

// Reads back what markReduced() wrote: "6000x4000" splits into two parts and gives 6000 by 4000. A
// picture without the entry yields an empty text, which splits into a single part and so gives
// nothing.
std::optional<QSize> reducedFrom(const QImage& picture) {
    const auto whole = picture.text(kWholeSizeKey).split(QLatin1Char('x'));
    if (whole.size() != 2)
        return std::nullopt;
    return QSize(whole[0].toInt(), whole[1].toInt());
}

void markReduced(QImage& picture, QSize whole) {
    picture.setText(kWholeSizeKey, QStringLiteral("%1x%2").arg(whole.width()).arg(whole.height()));
}

bool isPartRead(const QImage& picture) {
    return !picture.text(kPartReadKey).isEmpty();
}

void markPartRead(QImage& picture) {
    picture.setText(kPartReadKey, QStringLiteral("yes"));
}

Failure pictureTooLarge() {
    return Failure{PictureFailure::pictureTooLarge, "The picture is too large to show."};
}

// "64" gives 64 MB; "5", "0" and "-3" are all raised to the least budget of 16 MB; "lots" or an
// empty setting gives the default.
qint64 pictureBudgetBytes(const QByteArray& setting) {
    bool isNumber = false;
    const qint64 megabytes = setting.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return kDefaultPictureBudgetBytes;
    // Beyond any memory, and clear of an overflow when counted in bytes.
    constexpr qint64 kMostMegabytes = qint64(1) << 30;
    // The cap comes before the shift: 2^30 megabytes become 2^50 bytes, well within 64 bits, and
    // decode() can turn them back into a megabyte count that fits an int.
    return std::max(std::min(megabytes, kMostMegabytes) << 20, kLeastPictureBudgetBytes);
}

qint64 pictureBudgetBytes() {
    // Initialised once, also when several worker threads arrive together; a later change of the
    // environment has no effect.
    static const qint64 budget = pictureBudgetBytes(qgetenv("KELVARO_PICTURE_MEMORY"));
    return budget;
}

qint64 decodedBytes(QSize size) {
    return decodedBytes(size.width(), size.height());
}

bool openPictureFile(QFile& file) {
    // O_NONBLOCK makes the opening of a pipe without a writer return at once instead of waiting
    // for one.
    const int fd =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat about {};
    // The type is checked on the open descriptor, not on the name, so the file checked is the file
    // read even if the name is given to another meanwhile. AutoCloseHandle makes the QFile the
    // descriptor's owner once its open succeeds, which is why that test comes last; on failure the
    // descriptor is closed here.
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QSize> declaredPictureSize(const QString& path) {
    QFile file(path);
    if (!openPictureFile(file))
        return std::nullopt;
    if (startsJpeg(file.peek(2)))
        return jpegDeclaredSize(file);
    // The job itself returns an optional, so the result is an optional within an optional.
    // value_or flattens it: a file that is empty or cannot be mapped gives nothing, just like a
    // header without a size.
    if (const auto decoder = mappedDecoderOf(file.peek(kHeadBytes), path))
        return withMappedFile(
                   file, [&](QByteArrayView bytes) { return declaredSizeWith(*decoder, bytes); })
            .value_or(std::nullopt);
    QImageReader reader(&file);
    const auto size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

Outcome<QImage> loadPicture(const QString& path) {
    return loadPicture(path, pictureBudgetBytes());
}

Outcome<QImage> loadPicture(const QString& path, qint64 budgetBytes) {
    return loadPicture(path, budgetBytes, {});
}

Outcome<QImage> loadPicture(const QString& path, qint64 budgetBytes, const StopAsked& stopAsked) {
    // These checks by name choose the failure to report: a missing file, something that is no
    // regular file, and then, if the opening fails, a file that cannot be read. openPictureFile()
    // repeats the type check, as the file may be replaced in between.
    const QFileInfo info(path);
    if (!info.exists())
        return Failure{FileFailure::fileNotFound, path.toStdString()};
    // A folder, a named pipe or a device.
    if (!info.isFile())
        return Failure{PictureFailure::notAPicture, path.toStdString()};
    QFile file(path);
    if (!openPictureFile(file))
        return Failure{FileFailure::cannotRead, path.toStdString()};
    if (startsJpeg(file.peek(2))) {
        if (auto loaded = decodeJpegFile(file, budgetBytes, stopAsked))
            return std::move(*loaded);
        // The JPEG attempt has moved the read position. A file over kHeldJpegBytes skips
        // decodeHeld() and falls through to the QImageReader at the end, which also depends on
        // this seek.
        file.seek(0);
        if (file.size() <= kHeldJpegBytes)
            return decodeHeld(file.readAll(), path, budgetBytes);
    } else if (const auto decoder = mappedDecoderOf(file.peek(kHeadBytes), path)) {
        auto decoded = withMappedFile(
            file, [&](QByteArrayView bytes) { return decodeWith(*decoder, bytes, budgetBytes); });
        // Nothing came back because the file is empty or could not be mapped; a camera RAW file,
        // chosen by its name, can get here with no bytes in it.
        if (!decoded)
            return Failure{PictureFailure::notAPicture, path.toStdString()};
        return std::move(*decoded);
    } else if (isPngOverBudget(file.peek(kPngHeadBytes), budgetBytes)) {
        return decodePngReduced(file, budgetBytes, stopAsked);
    }
    QImageReader reader(&file);
    return decode(reader, path, budgetBytes);
}

// Each refusal, whatever its reason, becomes an empty result without a message; the caller learns
// the reason from a whole load with loadPicture().
std::optional<QImage> loadVisibleRegion(const QString& path, QRect region,
                                        const StopAsked& stopAsked) {
    if (region.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!openPictureFile(file) || !startsJpeg(file.peek(2)))
        return std::nullopt;
    auto decoded = decodeJpegRegion(file, pictureBudgetBytes(), region, stopAsked);
    if (auto* picture = std::get_if<QImage>(&decoded))
        return std::move(*picture);
    return std::nullopt;
}

Outcome<QImage> loadPicture(QIODevice& device) {
    return loadPicture(device, pictureBudgetBytes());
}

Outcome<QImage> loadPicture(QIODevice& device, qint64 budgetBytes) {
    // Peeking leaves the bytes in the device, so readAll() below still begins with them, even on a
    // device that cannot seek.
    const auto head = device.peek(kHeadBytes);
    if (const auto decoder = mappedDecoderOf(head, QString()))
        return decodeWith(*decoder, device.readAll(), budgetBytes);
    if (startsJpeg(head)) {
        // Held whole, so that QImageReader can read it from the start where libjpeg
        // gives up.
        QBuffer bytes;
        // The data must be set before the opening, as an open QBuffer does not accept new data.
        bytes.setData(device.readAll());
        bytes.open(QIODevice::ReadOnly);
        if (auto loaded = decodeJpegFile(bytes, budgetBytes))
            return std::move(*loaded);
        // decodeHeld() opens a buffer of its own on the same bytes, so no rewinding is needed
        // here, and no size limit applies because the bytes are in memory already.
        return decodeHeld(bytes.data(), QString(), budgetBytes);
    }
    if (isPngOverBudget(device.peek(kPngHeadBytes), budgetBytes))
        return decodePngReduced(device, budgetBytes);
    QImageReader reader(&device);
    return decode(reader, QString(), budgetBytes);
}

} // namespace kelvaro
