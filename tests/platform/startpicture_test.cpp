#include "platform/pictureloader.h"
#include "platform/startpicture.h"

#include "jpegfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The command-line picture is handed to the first pick only when it is that very
// file, unchanged, and a JPEG small enough; every other case is left to the pick.
TEST(StartPicture, HandsOutOnlyTheUnchangedSmallJpegItWasNamed) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto jpeg = testing::encodeJpeg({});
    ASSERT_TRUE(write(path("small.jpg"), jpeg));
    ASSERT_TRUE(write(path("other.jpg"), jpeg));
    testing::JpegRecipe large;
    large.size = {400, 300};
    ASSERT_TRUE(write(path("large.jpg"), testing::encodeJpeg(large)));
    ASSERT_TRUE(write(path("cut.jpg"), jpeg.left(jpeg.size() / 2)));
    QImage png(20, 10, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(path("flat.png")));
    const qint64 mostBytes = decodedBytes({100, 100});

    struct Case {
        const char* named;  // on the command line, relative to the folder
        const char* picked; // by the file list
        std::function<void()> meanwhile;
        bool handedOut;
    };
    const Case cases[] = {
        {"small.jpg", "small.jpg", {}, true},
        {"small.jpg", "other.jpg", {}, false},
        {"large.jpg", "large.jpg", {}, false},
        {"cut.jpg", "cut.jpg", {}, false},
        {"flat.png", "flat.png", {}, false},
        {"missing.jpg", "missing.jpg", {}, false},
        {"other.jpg", "other.jpg",
         [&] { ASSERT_TRUE(write(path("other.jpg"), testing::encodeJpeg(large))); }, false},
    };
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " picked as " + c.picked);
        StartPicture start(QString::fromLatin1(c.named), mostBytes);
        if (c.meanwhile)
            c.meanwhile();
        const auto taken = start.take(path(c.picked));
        ASSERT_EQ(taken.has_value(), c.handedOut);
        if (taken) {
            const auto direct = loadPicture(path(c.picked));
            ASSERT_TRUE(direct && taken->picture);
            EXPECT_EQ(*taken->picture, *direct);
            EXPECT_TRUE(taken->whole.isEmpty());
            EXPECT_FALSE(start.take(path(c.picked))) << "handed out twice";
        }
    }
    QDir::setCurrent(before);
}

// A decode the executable made before the program was loaded is taken in place
// of the program's own, but only while the file is as it was then.
TEST(StartPicture, TakesAnEarlierDecodeOnlyOfTheFileAsItWas) {
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(write(path, testing::encodeJpeg({})));
    QImage earlier(61, 45, QImage::Format_RGB32);
    earlier.fill(Qt::blue);
    const qint64 mostBytes = decodedBytes({100, 100});
    const auto decodedEarlier = [&](FileStamp stamp) {
        return [earlier, stamp]() -> std::optional<DecodedPicture> {
            return DecodedPicture{stamp, earlier, {}};
        };
    };

    StartPicture unchanged(path, mostBytes, decodedEarlier(FileStamp::of(path)));
    const auto taken = unchanged.take(path);
    ASSERT_TRUE(taken && taken->picture);
    EXPECT_EQ(*taken->picture, earlier);

    auto before = FileStamp::of(path);
    before.size += 1;
    StartPicture changed(path, mostBytes, decodedEarlier(before));
    EXPECT_FALSE(changed.take(path));

    StartPicture none(path, mostBytes, [] { return std::optional<DecodedPicture>(); });
    const auto own = none.take(path);
    ASSERT_TRUE(own && own->picture);
    EXPECT_EQ(*own->picture, *loadPicture(path));
}

} // namespace
} // namespace kelvaro
