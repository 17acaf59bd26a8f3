// kv_thumb and the desktop's shared thumbnail cache: what it writes follows the
// Thumbnail Managing Standard, and what is there already is used.

#include "folders.h"
#include "thumbnailcache.h"
#include "thumbnails.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvaro::testing {
namespace {

// Every thumbnail these tests (and the other companion tests) make goes to a
// cache of their own, never to the user's.
struct PrivateThumbnailCache {
    PrivateThumbnailCache() { qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path())); }
    QString folder(const char* size) const {
        return dir.path() + QStringLiteral("/thumbnails/") + QLatin1String(size);
    }
    QTemporaryDir dir;
};
const PrivateThumbnailCache cache;

// The standard's own example.
TEST(ThumbnailCache, NamesAThumbnailByTheMd5OfTheFileUri) {
    EXPECT_EQ(thumbnailUri(QStringLiteral("/home/jens/photos/me.png")),
              "file:///home/jens/photos/me.png");
    EXPECT_EQ(thumbnailFile(QStringLiteral("/home/jens/photos/me.png"), ThumbnailSize::normal),
              cache.folder("normal") + QStringLiteral("/c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

unsigned modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777u : 0u;
}

QString mtimeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return QString::number(status.st_mtime);
}

TEST(ThumbnailCache, AThumbnailWrittenHereFollowsTheStandard) {
    PictureFolder folder;
    ASSERT_FALSE(folder.path().contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9/_.-]"))));
    const struct {
        QString name;
        QByteArray inUri;
    } cases[] = {
        {QStringLiteral("plain.jpg"), "plain.jpg"},
        {QStringLiteral("a b#1;[x]%?.jpg"), "a%20b%231%3B%5Bx%5D%25%3F.jpg"},
        {QStringLiteral("caf\u00e9 \u6771&(1)~.jpg"), "caf%C3%A9%20%E6%9D%B1&(1)~.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        folder.picture(c.name, 400, 300, Qt::blue);
        const auto picture = folder.file(c.name);
        EXPECT_EQ(sharedThumbnail(picture, kThumbnailBox).size(), QSize(160, 120));

        const QByteArray uri = "file://" + QFile::encodeName(folder.path()) + c.inUri;
        const auto name =
            QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + QByteArray(".png");
        for (const auto& [size, edge] : {std::pair{"normal", 128}, std::pair{"large", 256}}) {
            SCOPED_TRACE(size);
            const auto file = cache.folder(size) + '/' + QString::fromLatin1(name);
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), "png");
            const auto thumbnail = reader.read();
            EXPECT_EQ(thumbnail.size(), QSize(edge, edge * 3 / 4));
            EXPECT_EQ(thumbnail.text(QStringLiteral("Thumb::URI")).toLatin1(), uri);
            // Uncompressed, as the freedesktop.org thumbnail standard shows it.
            QFile bytes(file);
            ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
            EXPECT_TRUE(bytes.readAll().contains("tEXtThumb::URI" + QByteArray(1, '\0') + uri));
            EXPECT_EQ(thumbnail.text(QStringLiteral("Thumb::MTime")), mtimeOf(picture));
            EXPECT_EQ(modeOf(file), 0600u);
            EXPECT_EQ(modeOf(cache.folder(size)), 0700u);
        }
    }
    // Nothing is left half-written beside the thumbnails.
    for (const auto* size : {"normal", "large"})
        EXPECT_EQ(QDir(cache.folder(size)).entryList(QDir::Files).filter(QStringLiteral("kelvaro")),
                  QStringList());
}

// Blue as a JPEG keeps it.
bool isBlue(QColor colour) {
    return colour.blue() > 230 && colour.red() + colour.green() < 40;
}

// A thumbnail put into the cache as a file manager would, for a picture.
void putIntoCache(const QString& picture, QColor colour, const QString& mtime) {
    QImage thumbnail(256, 192, QImage::Format_RGB32);
    thumbnail.fill(colour);
    const QByteArray uri = "file://" + QFile::encodeName(picture);
    thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), mtime);
    ASSERT_TRUE(QDir().mkpath(cache.folder("large")));
    const auto name = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    ASSERT_TRUE(thumbnail.save(cache.folder("large") + '/' + QString::fromLatin1(name) + ".png"));
}

TEST(ThumbnailCache, AValidThumbnailInTheCacheIsUsedWithoutReadingThePicture) {
    PictureFolder folder;
    // a.jpg cannot be decoded at all: only its cached thumbnail shows it. b.jpg's
    // thumbnail is from before the picture last changed, so the picture is read.
    folder.text(QStringLiteral("a.jpg"), "not a picture, only its thumbnail is");
    folder.picture(QStringLiteral("b.jpg"), 400, 300, Qt::blue);
    putIntoCache(folder.file("a.jpg"), Qt::green, mtimeOf(folder.file("a.jpg")));
    putIntoCache(folder.file("b.jpg"), Qt::yellow,
                 QString::number(mtimeOf(folder.file("b.jpg")).toLongLong() - 1));

    QTemporaryDir out;
    const auto sheetFile = out.filePath(QStringLiteral("sheet.png"));
    QProcess run;
    run.start(QStringLiteral(KV_THUMB_PATH), {QStringLiteral("--sheet"), sheetFile, folder.path()});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage sheet(sheetFile);
    const auto colourAt = [&](int i) { return sheet.pixelColor(sheetThumbnailArea(i).center()); };
    EXPECT_EQ(colourAt(0), QColor(Qt::green));
    EXPECT_TRUE(isBlue(colourAt(1))) << colourAt(1).name().toStdString();

    // The stale thumbnail was made anew from the picture.
    const auto renewed = cachedThumbnail(folder.file("b.jpg"), ThumbnailSize::large);
    ASSERT_FALSE(renewed.isNull());
    EXPECT_TRUE(isBlue(renewed.pixelColor(renewed.rect().center())));
}

} // namespace
} // namespace kelvaro::testing
