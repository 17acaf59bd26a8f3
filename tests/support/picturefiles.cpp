/*
 * Writes picture files in many formats, choosing the way by the file's ending. Qt saves what it
 * can; HEIC, AVIF, JPEG XL and animated WebP go through command line encoders fed with temporary
 * PNGs, and DNG and animated GIF are put together here. Each writer returns false when a step
 * fails, and a file may then be left half made. The encoders must be on the search path. Lossy
 * formats shift colours a little, so compare pixels with isNear and not for equality.
 */
#include "picturefiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>
#include <exiv2/exiv2.hpp>

namespace kelvaro::testing {
namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // A program that is missing, crashes, exits with another code than 0 or runs longer than two
    // minutes gives false. The exit status is checked first, as the exit code means nothing after
    // a crash.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A DNG: a small TIFF of other pixels (the "sensor data"), its EXIF thumbnail
// the picture as the camera stored it, and the orientation to show it by.
bool writeDng(const QString& path, const QImage& picture) {
    QImage sensor(8, 8, QImage::Format_RGB32);
    sensor.fill(Qt::green);
    // The TIFF must be on disk before Exiv2 opens it below to add the tags.
    if (!sensor.save(path, "TIFF"))
        return false;
    QByteArray preview;
    QBuffer buffer(&preview);
    buffer.open(QIODevice::WriteOnly);
    // Turned a quarter anticlockwise, so that the orientation tag set below brings it upright
    // again: a 300 x 200 picture is stored as 200 x 300.
    const auto stored = picture.transformed(QTransform().rotate(-90));
    if (!stored.save(&buffer, "JPG", 95))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // Reading first keeps the TIFF's own tags, without which the pixels could not be found, in
        // the data that is written back.
        image->readMetadata();
        auto exif = image->exifData();
        Exiv2::DataValue version(Exiv2::unsignedByte);
        version.read("1 4 0 0");
        exif["Exif.Image.DNGVersion"] = version;
        exif["Exif.Image.Orientation"] = uint16_t(6); // turn a quarter clockwise
        Exiv2::ExifThumb(exif).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(preview.constData()), long(preview.size()));
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::AnyError&) {
        return false;
    }
    return true;
}

// A GIF whose frames each fill the picture with one colour of its table. Its
// pixels are coded as LZW takes them uncompressed: a clear code before each
// pixel, so that the codes stay three bits wide.
bool writeGif(const QString& path, QSize size, const QList<QColor>& frames, int delayMs) {
    constexpr int kColours = 4;
    // The frame's index serves as its colour index, so there can be no more frames than table
    // entries.
    if (frames.isEmpty() || frames.size() > kColours)
        return false;
    QByteArray gif("GIF89a");
    const auto twoBytes = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    // GIF stores its numbers with the low byte first.
    twoBytes(size.width());
    twoBytes(size.height());
    // A table of four colours, 8 bits a channel; background colour 0, square pixels.
    gif.append("\xf1\x00\x00", 3);
    for (int colour = 0; colour < kColours; ++colour) {
        const QColor entry = colour < frames.size() ? frames[colour] : QColor(Qt::black);
        gif.append(char(entry.red()));
        gif.append(char(entry.green()));
        gif.append(char(entry.blue()));
    }
    // Loops for ever.
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // Codes 0 to 3 are the colours, so clear and end follow as 4 and 5, and all fit in three bits.
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    constexpr int kCodeBits = 3;
    for (int frame = 0; frame < frames.size(); ++frame) {
        // The frame stays in place when the next is drawn, for `delayMs`.
        gif.append("\x21\xf9\x04\x04", 4);
        // GIF counts delays in hundredths of a second: 250 ms becomes 25, and anything under 10 ms
        // becomes 0.
        twoBytes(delayMs / 10);
        gif.append("\x00\x00", 2);
        gif.append(char(0x2c));
        twoBytes(0);
        twoBytes(0);
        twoBytes(size.width());
        twoBytes(size.height());
        gif.append(char(0));
        gif.append(char(2)); // the least code size for four colours
        QByteArray data;
        quint32 bits = 0;
        int held = 0;
        // Packs codes from the lowest bit up. Clear (4) and colour 1 give 4 + 8 = 12 in six bits;
        // the next clear adds 256, making 268 in nine bits, so byte 12 goes out and one bit, a 1,
        // stays held.
        const auto put = [&](int code) {
            bits |= quint32(code) << held;
            held += kCodeBits;
            while (held >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                held -= 8;
            }
        };
        // Six bits a pixel and three for the end code: 8 x 8 pixels take 387 bits, or 49 bytes.
        // The count is 64 bit so that large sizes do not overflow.
        for (qint64 pixel = 0; pixel < qint64(size.width()) * size.height(); ++pixel) {
            put(kClear);
            put(frame);
        }
        put(kEnd);
        // The last bits seldom fill a byte; without this the end code could be lost.
        if (held > 0)
            data.append(char(bits & 0xff));
        // A block's length is a single byte, so the data is cut into pieces: 600 bytes become 255,
        // 255 and 90. A block of length zero then ends the frame.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const auto block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3b));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

} // namespace

bool writeAnimation(const QString& path, QSize size, const QList<QColor>& frames, int delayMs) {
    const auto ending = QFileInfo(path).suffix().toLower();
    if (ending == QLatin1String("gif"))
        return writeGif(path, size, frames, delayMs);
    // Holds the frames until the encoder has finished; the directory is removed on return.
    QTemporaryDir work;
    QStringList pngs;
    for (const auto& colour : frames) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(colour);
        // The number is the list's size before the frame is added, so the names run frame0.png,
        // frame1.png and so on, in playing order.
        pngs << work.filePath(QStringLiteral("frame%1.png").arg(pngs.size()));
        if (!frame.save(pngs.back(), "PNG"))
            return false;
    }
    const auto delay = QString::number(delayMs);
    // The options stand before the frames because img2webp applies a duration to the images that
    // follow it.
    if (ending == QLatin1String("webp"))
        return run(QStringLiteral("img2webp"),
                   QStringList{QStringLiteral("-loop"), QStringLiteral("0"),
                               QStringLiteral("-lossless"), QStringLiteral("-d"), delay}
                       << pngs << QStringLiteral("-o") << path);
    if (ending == QLatin1String("avif"))
        // Durations counted in milliseconds.
        return run(QStringLiteral("avifenc"),
                   QStringList{QStringLiteral("-s"), QStringLiteral("10"),
                               QStringLiteral("--timescale"), QStringLiteral("1000"),
                               QStringLiteral("--duration"), delay}
                       << pngs << path);
    return false;
}

QImage halvesPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // With an odd width the blue half gets the extra column: 5 pixels are 2 red and 3 blue. The
    // painter is a temporary, so it has finished before the picture is returned.
    QPainter(&picture).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                                Qt::blue);
    return picture;
}

bool isNear(QRgb colour, QColor expected) {
    // Each channel may be off by up to 39: for an expected 255, 216 passes and 215 does not.
    return std::abs(qRed(colour) - expected.red()) < 40 &&
           std::abs(qGreen(colour) - expected.green()) < 40 &&
           std::abs(qBlue(colour) - expected.blue()) < 40;
}

bool writePictureFile(const QString& path, const QImage& picture) {
    const auto ending = QFileInfo(path).suffix().toLower();
    if (ending == QLatin1String("dng"))
        return writeDng(path, picture);
    const QStringList viaPng{"heic", "avif", "jxl"};
    if (!viaPng.contains(ending)) {
        // Qt's writer is asked for JPG for these two spellings; other endings serve as the format
        // name themselves, and an unknown one makes save return false.
        const auto format = ending == QLatin1String("jpeg") || ending == QLatin1String("jpe")
                                ? QByteArray("JPG")
                                : ending.toLatin1();
        return picture.save(path, format.constData(), 95);
    }
    QTemporaryDir work;
    const auto png = work.filePath(QStringLiteral("source.png"));
    if (!picture.save(png, "PNG"))
        return false;
    if (ending == QLatin1String("heic"))
        return run(QStringLiteral("heif-enc"),
                   {QStringLiteral("-q"), QStringLiteral("90"), QStringLiteral("-o"), path, png});
    if (ending == QLatin1String("avif"))
        return run(QStringLiteral("avifenc"),
                   {QStringLiteral("-s"), QStringLiteral("10"), png, path});
    // Only jxl is left here, as the list above let three endings through and two have returned.
    return run(QStringLiteral("cjxl"), {png, path, QStringLiteral("-d"), QStringLiteral("1")});
}

} // namespace kelvaro::testing
