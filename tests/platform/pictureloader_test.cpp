/*
 * Runs loadPicture on small files made in temporary folders (damaged, oversized, turned, or no
 * pictures at all) and checks the failure number, or the size and colours that come back. A budget
 * in bytes decides whether a picture is decoded whole, decoded reduced, or refused, and the cases
 * here count four bytes for a pixel of the result. Helpers write headers that claim huge sizes
 * with little data behind them, and testing::peakGrowth measures what a load takes. reducedFrom
 * and isPartRead tell from the finished image how it was loaded.
 */
#include "platform/pictureloader.h"

#include "platform/failures.h"
#include "platform/startpicture.h"
#include "storage/failures.h"
#include "support/peakmemory.h"
#include "support/picturebombs.h"

#include <QBuffer>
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
        // Twenty bytes are enough to recognise a JPEG but hold no pixel data, so this must fail
        // later, and with another number, than the text in notes.jpg.
        cut.write(whole.read(20));
    }

    // The expected numbers come from two enums, FileFailure for the missing path and
    // PictureFailure for the others, and are compared as int.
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
    // Each reader returns true when its call refuses the pipe, so that one loop can time them all
    // alike.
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
        // The read runs in a thread of its own, so that a wait on the pipe does not stop the test
        // itself. The future from std::async waits for that thread when it is destroyed, so a
        // stuck reader has to be freed before the loop moves on.
        auto refused = std::async(std::launch::async, readers[i]);
        // Noted before the writer below steps in, since a blocked reader finishes after that too
        // and would look no different. With no reader on the pipe, the O_NONBLOCK open fails at
        // once instead of waiting, so the rescue loop does not get stuck either.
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
    // A BMP keeps its width in the four bytes from 18 and its height in the four from 22, low byte
    // first, which is how a little-endian machine holds the qint32.
    memcpy(bytes.data() + 18, &side, 4);
    memcpy(bytes.data() + 22, &side, 4);
    // readAll left the position at the end; without going back, the changed bytes would be
    // appended and the old header would stay in front.
    file.seek(0);
    file.write(bytes);
    // Closing flushes the new header to disk before loadPicture opens the same path.
    file.close();

    const auto loaded = loadPicture(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, int(PictureFailure::loaderFailed));
}

TEST(PictureLoader, BudgetComesFromTheSettingInMegabytes) {
    constexpr qint64 mib = qint64(1) << 20;
    // Text that is no number gives the default, and blanks around a number are ignored. Numbers
    // that are too small, negative ones included, are raised to the least budget. The largest is
    // held at 2^30 megabytes, which is 2^50 bytes and still fits a qint64.
    const struct {
        const char* setting;
        qint64 budget;
    } cases[] = {
        {"", kDefaultPictureBudgetBytes},
        {"lots", kDefaultPictureBudgetBytes},
        {"2048", 2048 * mib},
        {" 64 ", 64 * mib},
        {"1", kLeastPictureBudgetBytes},
        {"-5", kLeastPictureBudgetBytes},
        {"99999999999999999", (qint64(1) << 30) * mib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(pictureBudgetBytes(QByteArray(c.setting)), c.budget);
    }
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const auto path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns the path. The file is closed on return, so a caller can load the path
    // at once.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A PNG whose header says its rows come in seven interlaced passes.
QByteArray interlacedHeader(QByteArray png) {
    // The header chunk's data starts at byte 16, after the 8-byte signature, a 4-byte length and
    // the 4-byte type. The interlace method is the last of its 13 bytes, hence 16 + 12 = 28.
    png[28] = 1;
    // The checksum covers the type and the data, 4 + 13 = 17 bytes from byte 12, and follows them
    // at byte 29. It has to be computed after the change above, or the header would count as
    // damaged.
    testing::bombs::putBigEndian(png, 29, testing::bombs::crc32(QByteArrayView(png).sliced(12, 17)),
                                 4);
    return png;
}

TEST(PictureLoader, PictureThatCannotBeReducedEnoughIsRefusedBeforeDecoding) {
    QTemporaryDir dir;
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const auto fits = dir.filePath(QStringLiteral("fits.png"));
    ASSERT_TRUE(small.save(fits));
    QFile fitting(fits);
    ASSERT_TRUE(fitting.open(QIODevice::ReadOnly));
    constexpr qint64 mib = qint64(1) << 20;
    // The budget is inclusive: fits.png needs 100 * 100 * 4 = 40000 bytes and loads whole with
    // exactly that, while its interlaced twin is refused with one byte less because it is not
    // reduced. The 4000 x 4000 BMP would take 64 MB and is not reduced to fit 16 either.
    const struct {
        QString path;
        QSize declared;
        qint64 budget;
        std::optional<PictureFailure> refused;
    } cases[] = {
        // An eighth of it is still 25 MB.
        {writeFile(dir, "huge.jpg", testing::jpegDeclaring({20000, 20000})),
         {20000, 20000},
         16 * mib,
         PictureFailure::pictureTooLarge},
        {writeFile(dir, "interlaced.png", interlacedHeader(fitting.readAll())),
         {100, 100},
         100 * 100 * 4 - 1,
         PictureFailure::pictureTooLarge},
        {writeFile(dir, "huge.bmp", testing::bmpDeclaring({4000, 4000})),
         {4000, 4000},
         16 * mib,
         PictureFailure::pictureTooLarge},
        // Reducible, but a bomb: what little data there is ends before a row.
        {writeFile(dir, "bomb.jpg", testing::jpegDeclaring({20000, 20000})),
         {20000, 20000},
         kDefaultPictureBudgetBytes,
         PictureFailure::loaderFailed},
        {writeFile(dir, "bomb.png", testing::pngDeclaring({22000, 22000})),
         {22000, 22000},
         kDefaultPictureBudgetBytes,
         PictureFailure::loaderFailed},
        {fits, {100, 100}, 100 * 100 * 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " within " + std::to_string(c.budget));
        // The declared size can be read even for files that loadPicture refuses, as it comes from
        // the header.
        EXPECT_EQ(declaredPictureSize(c.path), std::optional<QSize>(c.declared));
        std::optional<Outcome<QImage>> loaded;
        // The outcome is kept outside the lambda so that it can be examined after the measurement.
        const auto growth = testing::peakGrowth([&] { loaded = loadPicture(c.path, c.budget); });
        ASSERT_TRUE(loaded.has_value());
        if (!c.refused) {
            ASSERT_TRUE(loaded->ok());
            EXPECT_EQ((*loaded)->size(), c.declared);
            // An image decoded whole carries no original size.
            EXPECT_FALSE(reducedFrom(**loaded));
            continue;
        }
        ASSERT_FALSE(loaded->ok());
        EXPECT_EQ(loaded->failure().number, int(*c.refused));
        // Nothing near the declared size was taken.
        ASSERT_TRUE(growth.has_value());
        // The bound is 64 MiB, where a 20000 x 20000 picture decoded whole would take 1.6 GB.
        EXPECT_LT(*growth, 64 << 20);
    }
}

// Left half `left`, right half `right`.
QImage halves(QSize size, QColor left, QColor right, QImage::Format format) {
    QImage picture(size, format);
    // The whole picture gets the right colour first and the loop then paints over columns 0 to
    // width / 2 - 1.
    picture.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            picture.setPixelColor(x, y, left);
    return picture;
}

bool near(QColor seen, QColor wanted) {
    // JPEG does not keep colours exactly, so each channel, alpha included, may be off by up to 6.
    const auto off = [](int a, int b) { return std::abs(a - b) <= 6; };
    return off(seen.red(), wanted.red()) && off(seen.green(), wanted.green()) &&
           off(seen.blue(), wanted.blue()) && off(seen.alpha(), wanted.alpha());
}

TEST(PictureLoader, PictureOverTheBudgetIsDecodedReducedToFit) {
    QTemporaryDir dir;
    const QColor red(200, 30, 40);
    const QColor blue(20, 60, 210);
    const QColor clear(0, 0, 0, 0);
    const auto save = [&](const char* name, const QImage& picture, const char* format,
                          QImageIOHandler::Transformations turn = {}) {
        const auto path = dir.filePath(QString::fromLatin1(name));
        QImageWriter writer(path, format);
        writer.setQuality(95);
        writer.setTransformation(turn);
        EXPECT_TRUE(writer.write(picture));
        return path;
    };
    // The expected size is the largest whole-number reduction that fits. For third.png the budget
    // is 432000 bytes: half the size, 450 x 300, needs 540000 and is too big, while a third, 300 x
    // 200, needs 240000. For eighth.jpg a quarter would need 120000 bytes, so 100 x 75 with
    // exactly 30000 is used. For turned.jpg the quarter turn brings the left half to the top,
    // hence stacked.
    const struct {
        QString path;
        qint64 budget;
        QSize whole;   // upright
        QSize reduced; // upright
        QColor left, right;
        // The halves lie on top of each other rather than side by side.
        bool stacked = false;
    } cases[] = {
        {save("half.jpg", halves({800, 600}, red, blue, QImage::Format_RGB32), "jpeg"),
         800 * 600 * 4 / 2,
         {800, 600},
         {400, 300},
         red,
         blue},
        {save("eighth.jpg", halves({800, 600}, red, blue, QImage::Format_RGB32), "jpeg"),
         100 * 75 * 4,
         {800, 600},
         {100, 75},
         red,
         blue},
        // Stored on its side: the reduced picture is upright too.
        {save("turned.jpg", halves({600, 400}, red, blue, QImage::Format_RGB32), "jpeg",
              QImageIOHandler::TransformationRotate90),
         600 * 400 * 4 / 4,
         {400, 600},
         {200, 300},
         red,
         blue,
         true},
        {save("third.png", halves({900, 600}, red, blue, QImage::Format_RGB32), "png"),
         900 * 600 * 4 / 5,
         {900, 600},
         {300, 200},
         red,
         blue},
        {save("alpha.png", halves({640, 480}, clear, red, QImage::Format_ARGB32), "png"),
         640 * 480,
         {640, 480},
         {320, 240},
         clear,
         red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto loaded = loadPicture(c.path, c.budget);
        ASSERT_TRUE(loaded) << loaded.failure().message;
        EXPECT_EQ(loaded->size(), c.reduced);
        EXPECT_EQ(reducedFrom(*loaded), std::optional<QSize>(c.whole));
        // A reduced picture is complete; it must not be mistaken for one whose data ran out.
        EXPECT_FALSE(isPartRead(*loaded));
        // The samples lie two pixels in from opposite edges, far from the line where the colours
        // meet and blend.
        const QPoint middle(c.reduced.width() / 2, c.reduced.height() / 2);
        const auto first = c.stacked ? QPoint(middle.x(), 2) : QPoint(2, middle.y());
        const auto last = c.stacked ? QPoint(middle.x(), c.reduced.height() - 3)
                                    : QPoint(c.reduced.width() - 3, middle.y());
        EXPECT_TRUE(near(loaded->pixelColor(first), c.left));
        EXPECT_TRUE(near(loaded->pixelColor(last), c.right));
        // A package picture is decoded from the bytes held.
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Loading from an open device must obey the budget in the same way as loading from a path.
        const auto fromDevice = loadPicture(file, c.budget);
        ASSERT_TRUE(fromDevice);
        EXPECT_EQ(fromDevice->size(), c.reduced);
    }
}

TEST(PictureLoader, LargePngIsReducedRowByRowNeverHeldWhole) {
    QTemporaryDir dir;
    QImage large(4000, 4000, QImage::Format_RGB32);
    large.fill(QColor(20, 150, 220));
    const auto path = dir.filePath(QStringLiteral("large.png"));
    ASSERT_TRUE(large.save(path));
    // The source is let go before the measurement, so that its 64 MB are not held while the loader
    // runs.
    large = QImage();
    std::optional<Outcome<QImage>> loaded;
    // 64 MB decoded, in a budget of 4.
    const auto growth = testing::peakGrowth([&] { loaded = loadPicture(path, qint64(4) << 20); });
    ASSERT_TRUE(loaded && loaded->ok());
    // A quarter of each side gives 1000 * 1000 * 4 = 4000000 bytes, just under the 4194304
    // allowed; a third would need about 7 million.
    EXPECT_EQ((*loaded)->size(), QSize(1000, 1000));
    ASSERT_TRUE(growth);
    // The peak may pass the budget, as the decoder needs working memory, but it stays far below
    // the 64 MB of the whole picture.
    EXPECT_LT(*growth, qint64(16) << 20);
}

TEST(PictureLoader, PngCutShortOverTheBudgetShowsTheRowsItHeld) {
    QTemporaryDir dir;
    QImage picture(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x + y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG", 0));
    // Half the bytes are dropped from the end, so the header and the upper rows survive and the
    // lower rows never arrive.
    const auto path = writeFile(dir, "cut.png", bytes.left(bytes.size() / 2));
    // The budget is 360000 bytes, exactly 300 x 300 pixels of four bytes, so the cut file also has
    // to go through the reduction.
    const auto loaded = loadPicture(path, 600 * 600 * 4 / 4);
    ASSERT_TRUE(loaded) << loaded.failure().message;
    EXPECT_EQ(loaded->size(), QSize(300, 300));
    EXPECT_TRUE(isPartRead(*loaded));
    EXPECT_EQ(qAlpha(loaded->pixel(10, 10)), 255);
    // Rows that never came are left transparent, while row 10 above is opaque; the picture keeps
    // its full reduced height.
    EXPECT_EQ(qAlpha(loaded->pixel(10, 299)), 0);
}

TEST(PictureLoader, CameraOrientationIsApplied) {
    // An EXIF block with orientation 6 (rotate 90 degrees) on a 40 x 20 JPEG.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("camera.jpg"));
    QImageWriter writer(path, "jpeg");
    // A quarter turn swaps the sides, so the 40 x 20 image must load as 20 x 40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(wide));
    const auto loaded = loadPicture(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(20, 40));
}

} // namespace
} // namespace kelvaro
