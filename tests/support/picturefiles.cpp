#include "picturefiles.h"

#include <QBuffer>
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
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A DNG: a small TIFF of other pixels (the "sensor data"), its EXIF thumbnail
// the picture as the camera stored it, and the orientation to show it by.
bool writeDng(const QString& path, const QImage& picture) {
    QImage sensor(8, 8, QImage::Format_RGB32);
    sensor.fill(Qt::green);
    if (!sensor.save(path, "TIFF"))
        return false;
    QByteArray preview;
    QBuffer buffer(&preview);
    buffer.open(QIODevice::WriteOnly);
    const auto stored = picture.transformed(QTransform().rotate(-90));
    if (!stored.save(&buffer, "JPG", 95))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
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

} // namespace

QImage halvesPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                                Qt::blue);
    return picture;
}

bool isNear(QRgb colour, QColor expected) {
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
    return run(QStringLiteral("cjxl"), {png, path, QStringLiteral("-d"), QStringLiteral("1")});
}

} // namespace kelvaro::testing
