#include "platform/pictureloader.h"

#include "platform/failures.h"
#include "platform/startpicture.h"
#include "storage/failures.h"
#include "support/peakmemory.h"
#include "support/picturebombs.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {
namespace {

TEST(PictureLoader, FailureNumbersTellTheCasesApart) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    {
        QFile text(path("notes.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("<html>not a picture</html>");
    }
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path("whole.jpg"), "JPG"));
    {
        // A JPEG cut off after its header: the reader knows it, the data is bad.
        QFile whole(path("whole.jpg"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(path("cut.jpg"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(20));
    }

    EXPECT_EQ(loadPicture(path("missing.jpg")).failure().number, int(FileFailure::fileNotFound));
    EXPECT_EQ(loadPicture(path("notes.jpg")).failure().number, int(PictureFailure::notAPicture));
    EXPECT_EQ(loadPicture(path("cut.jpg")).failure().number, int(PictureFailure::loaderFailed));
    const auto loaded = loadPicture(path("whole.jpg"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(40, 30));
}

// A named pipe with a picture's name (in a listed folder, or on the command line)
// is refused at once: opening or reading it would wait for a writer for ever.
TEST(PictureLoader, ANamedPipeIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::function<bool()> readers[] = {
        [&] { return loadPicture(pipe).failure().is(PictureFailure::notAPicture); },
        [&] { return !declaredPictureSize(pipe); },
        [&] {
            return !loadVisibleRegion(pipe, {0, 0, 10, 10});
        },
        [&] {
            return !StartPicture(pipe, decodedBytes({100, 100})).take(pipe);
        },
    };
    for (std::size_t i = 0; i < std::size(readers); ++i) {
        SCOPED_TRACE(i);
        auto refused = std::async(std::launch::async, readers[i]);
        const bool prompt = refused.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A writer that comes and goes lets a blocked reader go on.
        while (refused.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK));
        EXPECT_TRUE(prompt) << "the reader waited on the pipe";
        EXPECT_TRUE(refused.get());
    }
}

TEST(PictureLoader, DecompressionBombIsRefusedNotDecoded) {
    // A BMP header claiming 40000 x 40000 pixels (6.4 GB decoded) with almost no data.
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("bomb.bmp"));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::green);
    ASSERT_TRUE(small.save(path, "BMP"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    auto bytes = file.readAll();
    const qint32 side = 40000;
    memcpy(bytes.data() + 18, &side, 4);
    memcpy(bytes.data() + 22, &side, 4);
    file.seek(0);
    file.write(bytes);
    file.close();

    const auto loaded = loadPicture(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, int(PictureFailure::loaderFailed));
}

TEST(PictureLoader, BudgetIsAQuarterOfTheMachinesMemoryUpToTheCap) {
    constexpr qint64 gib = qint64(1) << 30;
    const struct {
        qint64 physical;
        qint64 budget;
    } cases[] = {
        {gib, gib / 4},
        {4 * gib, gib},
        {8 * gib, 2 * gib},
        {64 * gib, kPictureBudgetCapBytes},
        {0, kPictureBudgetCapBytes / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(pictureBudgetBytes(c.physical), c.budget);
    }
    EXPECT_GT(pictureBudgetBytes(), 0);
    EXPECT_LE(pictureBudgetBytes(), kPictureBudgetCapBytes);
}

TEST(PictureLoader, PictureOverTheBudgetIsRefusedBeforeDecoding) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const auto path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const auto fits = dir.filePath(QStringLiteral("fits.png"));
    ASSERT_TRUE(small.save(fits));
    constexpr qint64 gib = qint64(1) << 30;
    const struct {
        QString path;
        QSize declared;
        qint64 budget;
        bool opens;
    } cases[] = {
        {write("bomb.jpg", testing::jpegDeclaring({20000, 20000})), {20000, 20000}, gib, false},
        {write("bomb.png", testing::pngDeclaring({22000, 22000})), {22000, 22000}, gib, false},
        {write("huge.jpg", testing::jpegDeclaring({40000, 40000})),
         {40000, 40000},
         pictureBudgetBytes(),
         false},
        {fits, {100, 100}, 100 * 100 * 4, true},
        {fits, {100, 100}, 100 * 100 * 4 - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " within " + std::to_string(c.budget));
        EXPECT_EQ(declaredPictureSize(c.path), std::optional<QSize>(c.declared));
        std::optional<Outcome<QImage>> loaded;
        const auto growth = testing::peakGrowth([&] { loaded = loadPicture(c.path, c.budget); });
        ASSERT_TRUE(loaded.has_value());
        if (c.opens) {
            ASSERT_TRUE(loaded->ok());
            EXPECT_EQ((*loaded)->size(), c.declared);
            continue;
        }
        ASSERT_FALSE(loaded->ok());
        EXPECT_EQ(loaded->failure().number, int(PictureFailure::pictureTooLarge));
        // Nothing near the declared size was taken.
        ASSERT_TRUE(growth.has_value());
        EXPECT_LT(*growth, 64 << 20);
    }
}

TEST(PictureLoader, CameraOrientationIsApplied) {
    // An EXIF block with orientation 6 (rotate 90 degrees) on a 40 x 20 JPEG.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("camera.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(wide));
    const auto loaded = loadPicture(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(20, 40));
}

} // namespace
} // namespace kelvaro
