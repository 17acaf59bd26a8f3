/*
 * Finds, checks and stores thumbnails as PNG files that other programs of the desktop can use too.
 * sharedThumbnail ties the steps together: it asks cachedThumbnail, and on a miss decodes the
 * picture with loadThumbnail and passes the result to storeThumbnail. Lookup and storing both rely
 * on thumbnailUri and modificationTime, so a change to either function turns thumbnails already
 * stored into misses. Nothing is kept in memory between calls; the cache folder is the only shared
 * state.
 */
#include "thumbnailcache.h"

#include "thumbnails.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>

namespace kelvaro {
namespace {

constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";
constexpr const char* kFileSizeKey = "Thumb::Size";
constexpr const char* kSoftwareKey = "Software";

// Path bytes a file URI keeps as they are; every other byte is escaped. This is
// GLib's rule (g_filename_to_uri), which names the file managers' thumbnails;
// QUrl keeps ";", "[" and "]" and so would name another file.
bool keptInUri(char c) {
    // Only ASCII letters and digits pass the ranges below, so a UTF-8 "é" is written as %C3%A9.
    // The slash is kept, which leaves the path's separators readable.
    static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kKept.find(c) != std::string_view::npos;
}

// Used both for writing the key and for checking it, so the two texts can be compared as they are.
QString modificationTime(const QFileInfo& picture) {
    return QString::number(picture.lastModified().toSecsSinceEpoch());
}

// PNG's chunk checksum (CRC-32 of ISO 3309 over the type and data).
quint32 chunkChecksum(const QByteArray& typeAndData) {
    quint32 crc = 0xffffffffu;
    for (const char byte : typeAndData) {
        // The cast keeps a negative char from spreading its sign into the upper 24 bits.
        crc ^= quint8(byte);
        // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is mixed in only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG numbers have their highest byte first: 258 becomes 00 00 01 02, whatever the machine's own
// byte order.
QByteArray bigEndian(quint32 value) {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The PNG with uncompressed tEXt chunks put after its header, as the freedesktop.org
// thumbnail standard shows its keys: Qt's writer would compress the longer ones (zTXt).
QByteArray withTextChunks(const QByteArray& png,
                          const QList<QPair<QByteArray, QByteArray>>& texts) {
    // Signature (8 bytes), then IHDR: length, type, 13 bytes of data, checksum.
    constexpr qsizetype kAfterHeader = 8 + 4 + 4 + 13 + 4;
    // The type stands after the 8 signature bytes and the 4 length bytes, hence offset 12. The
    // empty result tells storeThumbnail to give up.
    if (png.size() < kAfterHeader || png.mid(12, 4) != "IHDR")
        return {};
    QByteArray chunks;
    for (const auto& [key, value] : texts) {
        // The length counts the data alone, while the checksum also covers the 4 type bytes.
        // Thumb::MTime with a ten-digit time gives 12 + 1 + 10 = 23 bytes of data in a body of 27.
        const QByteArray body = "tEXt" + key + '\0' + value;
        chunks += bigEndian(quint32(body.size() - 4)) + body + bigEndian(chunkChecksum(body));
    }
    return png.left(kAfterHeader) + chunks + png.mid(kAfterHeader);
}

QString thumbnailsRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails");
}

} // namespace

int thumbnailEdge(ThumbnailSize size) {
    return size == ThumbnailSize::normal ? 128 : 256;
}

QString thumbnailCacheFolder(ThumbnailSize size) {
    return thumbnailsRoot() +
           (size == ThumbnailSize::normal ? QStringLiteral("/normal") : QStringLiteral("/large"));
}

QByteArray thumbnailUri(const QString& picture) {
    QByteArray uri("file://");
    for (const char c : QFile::encodeName(QFileInfo(picture).absoluteFilePath())) {
        if (keptInUri(c))
            uri += c;
        else
            uri += '%' + QByteArray::number(static_cast<unsigned char>(c), 16)
                             .rightJustified(2, '0')
                             .toUpper();
    }
    return uri;
}

QString thumbnailFile(const QString& picture, ThumbnailSize size) {
    const auto hash = QCryptographicHash::hash(thumbnailUri(picture), QCryptographicHash::Md5);
    return thumbnailCacheFolder(size) + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) +
           QStringLiteral(".png");
}

QImage cachedThumbnail(const QString& picture, ThumbnailSize size) {
    const QFileInfo info(picture);
    if (!info.isFile())
        return {};
    QImage thumbnail(thumbnailFile(picture, size), "PNG");
    // A thumbnail of an earlier state of the picture counts as missing; the next one stored gets
    // the same name and replaces it.
    if (thumbnail.isNull() ||
        thumbnail.text(QString::fromLatin1(kUriKey)).toLatin1() != thumbnailUri(picture) ||
        thumbnail.text(QString::fromLatin1(kMTimeKey)) != modificationTime(info))
        return {};
    return thumbnail;
}

bool storeThumbnail(const QString& picture, const QImage& thumbnail, ThumbnailSize size) {
    const QFileInfo info(picture);
    const auto folder = thumbnailCacheFolder(size);
    if (thumbnail.isNull() || !info.isFile() ||
        info.absoluteFilePath().startsWith(thumbnailsRoot() + QLatin1Char('/')))
        return false;
    // The cache is private to its user: folders made here are the owner's alone.
    for (const auto& made : {thumbnailsRoot(), folder}) {
        // The root comes first in the list so that it gets its own permissions: mkpath on the size
        // folder alone would create both but restrict only the inner one. Folders already there
        // keep theirs.
        if (QFileInfo::exists(made))
            continue;
        if (!QDir().mkpath(made) ||
            !QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
    }
    const int edge = thumbnailEdge(size);
    QImage stored =
        thumbnail.width() > edge || thumbnail.height() > edge
            ? thumbnail.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : thumbnail;
    QByteArray encoded;
    {
        // The buffer writes into encoded through a pointer, so the block ends its life before
        // encoded is replaced below.
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&buffer, "PNG").write(stored))
            return false;
    }
    encoded = withTextChunks(encoded, {{kUriKey, thumbnailUri(picture)},
                                       {kMTimeKey, modificationTime(info).toLatin1()},
                                       {kFileSizeKey, QByteArray::number(info.size())},
                                       {kSoftwareKey, "Kelvaro kv_thumb"}});
    if (encoded.isEmpty())
        return false;

    // Readers never see a half-written thumbnail: it is written beside its place
    // (a temporary file is the owner's alone) and then renamed over it.
    QTemporaryFile partial(folder + QStringLiteral("/kelvaro-XXXXXX.png"));
    if (!partial.open())
        return false;
    // The flush hands the bytes to the system before the rename, so the final name does not appear
    // while some still wait in Qt's buffer.
    if (partial.write(encoded) != encoded.size() || !partial.flush())
        return false;
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename refuses to do.
    std::filesystem::rename(QFile::encodeName(partial.fileName()).toStdString(),
                            QFile::encodeName(thumbnailFile(picture, size)).toStdString(), error);
    if (error)
        return false;
    // The temporary name no longer exists here. On the failing returns above, automatic removal is
    // what clears the partial file away.
    partial.setAutoRemove(false);
    return true;
}

QImage sharedThumbnail(const QString& picture, QSize box) {
    auto thumbnail = cachedThumbnail(picture, ThumbnailSize::large);
    if (thumbnail.isNull()) {
        const int edge = thumbnailEdge(ThumbnailSize::large);
        thumbnail = loadThumbnail(picture, {edge, edge});
        if (thumbnail.isNull())
            return {};
        // The result is ignored on purpose: when the cache cannot be written, the caller still
        // gets the decoded thumbnail.
        storeThumbnail(picture, thumbnail, ThumbnailSize::large);
        if (cachedThumbnail(picture, ThumbnailSize::normal).isNull())
            storeThumbnail(picture, thumbnail, ThumbnailSize::normal);
    }
    // A cached thumbnail of 256 x 144 comes out as 160 x 90 for a box of 160 x 120; one that
    // already fits is returned unscaled.
    if (thumbnail.width() > box.width() || thumbnail.height() > box.height())
        thumbnail = thumbnail.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return thumbnail;
}

} // namespace kelvaro
