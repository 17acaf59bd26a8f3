/*
 * Checks a JPEG decoder against QImageReader as the reference. JPEG bytes are made in memory by
 * encodeJpeg, sometimes cut or altered at marker positions found with nthMarker, then decoded
 * whole, by region or through the picture loader. A decode result is a variant, so each test first
 * asserts whether it holds a picture or a refusal and only then reads that side. Pictures are
 * compared pixel by pixel, and failures by their kind and message. The loader tests also write the
 * bytes to a temporary folder, because loading by path needs a real file.
 */
#include "platform/jpegdecoder.h"
#include "platform/pictureloader.h"

#include "jpegfixtures.h"
#include "platform/failures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

using testing::JpegColours;
using testing::JpegRecipe;

// 256 MiB in bytes. Shifting it right by 20 gives 256 again, the megabytes QImageReader's
// allocation limit is counted in, so both decoders work under the same ceiling.
constexpr qint64 kBudget = qint64(256) << 20;

// Decodes from memory under the common budget. The buffer has to be open for reading before the
// decoder gets it, and it lives only as long as this call.
JpegDecoded decode(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return decodeJpeg(buffer, kBudget);
}

// The reference decode. A refusal comes back as a null image, which callers test with isNull(); a
// damaged file may still give a picture that is only partly right.
QImage readByQt(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader ignores the EXIF orientation unless told otherwise. Without this the turned and
    // mirrored cases would compare an upright picture with one as stored.
    reader.setAutoTransform(true);
    // The limit is process-wide and the picture loader sets it to its budget.
    QImageReader::setAllocationLimit(int(kBudget >> 20));
    return reader.read();
}

// Empty when both pictures are the same in size, format and every pixel.
std::string difference(const QImage& ours, const QImage& qt) {
    // The size has to be compared first: the loops below run over qt's bounds and read ours at the
    // same coordinates.
    if (ours.size() != qt.size() || ours.format() != qt.format())
        return "size or format differs";
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            if (ours.pixel(x, y) != qt.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3, QImageReader %4")
                    .arg(x)
                    .arg(y)
                    .arg(ours.pixel(x, y), 8, 16)
                    .arg(qt.pixel(x, y), 8, 16)
                    .toStdString();
        }
    }
    return {};
}

// Our pixels against QImageReader's, exactly: both run libjpeg-turbo with its
// accurate integer DCT and smooth upsampling, so no tolerance is needed.
TEST(JpegDecoder, PixelsAreQImageReadersForEveryKindOfJpeg) {
    // Each recipe names only what departs from JpegRecipe's defaults, 2x2 luma sampling and 61 x
    // 45 pixels. So {} is 4:2:0, and lumaV = 1 alone leaves 2x1, which is 4:2:2. Designated
    // initialisers must keep the order of the struct's fields.
    const struct {
        const char* name;
        JpegRecipe recipe;
    } cases[] = {
        {"baseline 4:2:0", {}},
        {"baseline 4:2:2", {.lumaV = 1}},
        {"baseline 4:4:4", {.lumaH = 1, .lumaV = 1}},
        {"progressive", {.progressive = true}},
        {"progressive 4:4:4", {.lumaH = 1, .lumaV = 1, .progressive = true}},
        {"arithmetic coding", {.arithmetic = true}},
        {"restart marker after every MCU", {.restartInterval = 1}},
        {"progressive with restart markers", {.progressive = true, .restartInterval = 2}},
        {"grey", {.colours = JpegColours::grey}},
        {"grey progressive", {.colours = JpegColours::grey, .progressive = true}},
        {"CMYK (Adobe)", {.colours = JpegColours::cmyk}},
        {"YCCK (Adobe)", {.colours = JpegColours::ycck}},
        {"orientation 1, as stored", {.orientation = 1}},
        {"orientation 2, mirrored", {.orientation = 2}},
        {"orientation 3, half turn", {.orientation = 3}},
        {"orientation 4, flipped", {.orientation = 4}},
        {"orientation 5, transposed", {.orientation = 5}},
        {"orientation 6, quarter clockwise", {.orientation = 6}},
        {"orientation 7, transversed", {.orientation = 7}},
        {"orientation 8, quarter anticlockwise", {.orientation = 8}},
        {"orientation 6, Intel byte order", {.orientation = 6, .littleEndianExif = true}},
        {"orientation out of range", {.orientation = 9}},
        {"grey mirrored", {.colours = JpegColours::grey, .orientation = 2}},
        {"grey transposed", {.colours = JpegColours::grey, .orientation = 5}},
        {"CMYK transversed", {.colours = JpegColours::cmyk, .orientation = 7}},
        {"large enough for whole memory pages", {.size = {1600, 1400}}},
        {"large, turned", {.orientation = 6, .size = {1400, 1600}}},
        {"taller than a strip, turned", {.progressive = true, .orientation = 8, .size = {17, 150}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto jpeg = testing::encodeJpeg(c.recipe);
        const auto qt = readByQt(jpeg);
        ASSERT_FALSE(qt.isNull());
        auto ours = decode(jpeg);
        ASSERT_TRUE(std::holds_alternative<QImage>(ours));
        EXPECT_EQ(difference(std::get<QImage>(ours), qt), "");
        // A buffer of its own, so the size is read from the first byte of the file.
        QBuffer header;
        header.setData(jpeg);
        header.open(QIODevice::ReadOnly);
        // Upright, as the picture is shown.
        EXPECT_EQ(jpegDeclaredSize(header), std::optional<QSize>(qt.size()));
    }
}

TEST(JpegDecoder, FileEndingJustShortOfItsEndMarkerStillShowsWhole) {
    auto jpeg = testing::encodeJpeg({});
    ASSERT_TRUE(jpeg.endsWith("\xff\xd9"));
    // The end marker is the two bytes ff d9. Dropping just those leaves all the coded rows in
    // place, so the picture can still be compared in full.
    jpeg.chop(2);
    auto ours = decode(jpeg);
    ASSERT_TRUE(std::holds_alternative<QImage>(ours));
    EXPECT_EQ(difference(std::get<QImage>(ours), readByQt(jpeg)), "");
}

// Damaged files through the picture loader: what QImageReader refuses is refused
// in its words; what it would show half (grey or garbled rows) from damage inside
// the file is refused too, with its words for unreadable data, and no picture.
TEST(JpegDecoder, DamagedFileGivesTheLoadersFailureAndNoPicture) {
    const JpegRecipe big{.size = {160, 120}};
    const auto baseline = testing::encodeJpeg(big);
    const auto progressive = testing::encodeJpeg({.progressive = true, .size = {160, 120}});
    const auto restarts = testing::encodeJpeg({.restartInterval = 1, .size = {160, 120}});
    // 0xda starts a scan. The offset is that of the marker itself, so the scan's header still lies
    // between it and the coded data.
    const auto scanStart = [](const QByteArray& jpeg) { return testing::nthMarker(jpeg, 0xda, 0); };

    const auto cutInHeader = baseline.left(40);
    QByteArray markerInScan = baseline;
    // Overwrites two bytes halfway between the scan's start and the end of the file. The length
    // stays the same and coded data still follows the false end marker, which sets this case apart
    // from a file cut short.
    markerInScan.replace((scanStart(baseline) + baseline.size()) / 2, 2, "\xff\xd9");
    QByteArray noWidth = baseline;
    const auto frame = testing::nthMarker(baseline, 0xc0, 0);
    ASSERT_GT(frame, 0);
    // Counted from the frame marker: two bytes of marker, two of length, one of precision, two of
    // height, then the width at 7 and 8.
    noWidth[frame + 7] = noWidth[frame + 8] = '\0';
    QByteArray restartOutOfOrder = restarts;
    const auto third = testing::nthMarker(restarts, 0xd2, 0);
    ASSERT_GT(third, 0);
    // Restart markers count d0 to d7 in turn, so d2 is the third. Changing its second byte to d5
    // makes the sequence run d0, d1, d5.
    restartOutOfOrder[third + 1] = char(0xd5);

    QTemporaryDir dir;
    // The expected message is taken from QImageReader at run time, so the test doesn't depend on
    // its wording. EXPECT is used because ASSERT returns nothing and can't stand in a lambda that
    // returns a value.
    const auto unreadable = [&] {
        QBuffer buffer;
        buffer.setData(cutInHeader);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_TRUE(reader.read().isNull());
        return reader.errorString().toStdString();
    }();
    const struct {
        const char* name;
        QByteArray bytes;
        // Whether QImageReader returns a picture for these bytes. The cut 20 bytes after the scan
        // marker counts as such: marker and scan header take 14 bytes for three components,
        // leaving 6 of coded data.
        bool qtShowsHalf;
    } cases[] = {
        {"cut inside the header", cutInHeader, false},
        {"cut before its first row", baseline.left(scanStart(baseline) + 20), true},
        {"end marker inside the scan", markerInScan, true},
        {"frame header without a width", noWidth, false},
        {"restart marker out of order", restartOutOfOrder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms the premise of the case before the loader is tried: the loader must refuse even
        // where QImageReader gives a picture.
        EXPECT_EQ(!readByQt(c.bytes).isNull(), c.qtShowsHalf);
        const auto path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        {
            // The inner block closes the file, and so flushes it, before anything opens it by its
            // path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // An invalid size from QImageReader, as when the header can't be read, corresponds to no
        // declared size at all.
        const auto qtSize = QImageReader(path).size();
        EXPECT_EQ(declaredPictureSize(path),
                  qtSize.isValid() ? std::optional<QSize>(qtSize) : std::nullopt);
        const auto loaded = loadPicture(path);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.failure().number, int(PictureFailure::loaderFailed));
        EXPECT_EQ(loaded.failure().message, unreadable);
        // The same bytes through the loader's device overload, which must fail with the same
        // message as the path.
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        const auto fromDevice = loadPicture(device);
        ASSERT_FALSE(fromDevice.ok());
        EXPECT_EQ(fromDevice.failure().message, unreadable);
    }
}

// A file cut short shows what it held: a sequential one its rows down to the cut,
// the rest transparent so the window's background shows there; a progressive one
// the whole picture its first scans give. Either is marked as read in part.
TEST(JpegDecoder, CutShortShowsWhatItHeldAndLeavesTheRestOpen) {
    const JpegRecipe recipe{.size = {160, 120}};
    const auto baseline = testing::encodeJpeg(recipe);
    const auto progressive = testing::encodeJpeg({.progressive = true, .size = {160, 120}});
    const auto grey = testing::encodeJpeg({.colours = JpegColours::grey, .size = {160, 120}});
    const struct {
        const char* name;
        QByteArray whole;
        // The cut between scans ends just before the scan marker with index 3. Counting starts at
        // 0, so three complete scans are kept.
        QByteArray cut;
        // True for the sequential files, whose lost rows stay transparent; false for the
        // progressive ones, where even the bottom row must be opaque.
        bool rowsMissing;
    } cases[] = {
        {"baseline cut in its scan", baseline, baseline.left(baseline.size() * 2 / 3), true},
        {"grey cut in its scan", grey, grey.left(grey.size() / 2), true},
        {"progressive cut in a scan", progressive, progressive.left(progressive.size() * 2 / 3),
         false},
        {"progressive cut between scans", progressive,
         progressive.left(testing::nthMarker(progressive, 0xda, 3)), false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.cut);
        }
        const auto loaded = loadPicture(path);
        ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
        const auto& picture = *loaded;
        // The reference is the uncut file. Both pictures are brought to ARGB32 so that grey and
        // colour cases are compared alike.
        const auto whole = readByQt(c.whole).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), whole.size());
        EXPECT_TRUE(isPartRead(picture));
        const auto last = picture.convertToFormat(QImage::Format_ARGB32);
        // The top row is the picture's; a progressive file's lacks refinements.
        const auto top = last.pixel(5, 0);
        const auto want = whole.pixel(5, 0);
        // The differences of the three channels are added up. Below 1 means equal; below 48 allows
        // an average of just under 16 a channel for the scans that were lost.
        EXPECT_LT(std::abs(qRed(top) - qRed(want)) + std::abs(qGreen(top) - qGreen(want)) +
                      std::abs(qBlue(top) - qBlue(want)),
                  c.rowsMissing ? 1 : 48);
        if (c.rowsMissing) {
            EXPECT_EQ(qAlpha(last.pixel(5, last.height() - 1)), 0) << "the bottom row is open";
            // Every row is either the picture's own or open, and the open ones
            // lie below the rest.
            bool open = false;
            // `open` latches at the first transparent row, and a later opaque row then fails.
            // Column 0 tells whether a row is open; column 80, the middle, is compared with the
            // reference.
            for (int y = 0; y < last.height(); ++y) {
                const bool rowOpen = qAlpha(last.pixel(0, y)) == 0;
                EXPECT_FALSE(open && !rowOpen) << y;
                open = open || rowOpen;
                if (!rowOpen) {
                    EXPECT_EQ(last.pixel(80, y), whole.pixel(80, y)) << y;
                }
            }
        } else {
            EXPECT_EQ(qAlpha(last.pixel(5, last.height() - 1)), 255);
        }
    }
    // The whole file is no part.
    const auto path = dir.filePath(QStringLiteral("whole.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baseline);
    file.close();
    EXPECT_FALSE(isPartRead(*loadPicture(path)));
}

// A decode asked to stop stops between rows, however far it has come, and
// gives no picture; asked never, it gives the whole one.
TEST(JpegDecoder, StopsBetweenRowsWhenAsked) {
    const auto jpeg = testing::encodeJpeg({.size = {160, 120}});
    const struct {
        int stopAfterAsks; // -1: never
        bool whole;
    } cases[] = {{0, false}, {5, false}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAfterAsks);
        int asked = 0;
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        // The count goes up after the comparison. With 5, the asks that see 0 to 4 go on and the
        // sixth stops, leaving asked at 6; with 0 the first ask stops. With -1 the left side is
        // false, so nothing is counted.
        const auto decoded = decodeJpeg(
            buffer, kBudget, [&] { return c.stopAfterAsks >= 0 && asked++ >= c.stopAfterAsks; });
        if (c.whole) {
            ASSERT_TRUE(std::holds_alternative<QImage>(decoded));
            EXPECT_EQ(std::get<QImage>(decoded).size(), QSize(160, 120));
        } else {
            ASSERT_TRUE(std::holds_alternative<JpegRefusal>(decoded));
            EXPECT_EQ(std::get<JpegRefusal>(decoded), JpegRefusal::stopped);
            // Exactly one more than the asks let through: the decoder must not ask again once told
            // to stop.
            EXPECT_EQ(asked, c.stopAfterAsks + 1);
        }
    }
}

// The region decode gives exactly the pixels of the same region of the whole
// decode, wherever the region lies against the MCU grid; a turned or mirrored
// picture is left to the whole decode.
TEST(JpegDecoder, RegionIsTheSameRegionOfTheWholePicture) {
    // Not a multiple of 8 or 16 either way (203 = 12 * 16 + 11, 157 = 9 * 16 + 13), so the last
    // MCU column and row are only partly filled.
    const QSize size(203, 157);
    const struct {
        const char* name;
        JpegRecipe recipe;
    } kinds[] = {
        {"baseline 4:2:0", {.size = size}},
        {"baseline 4:2:2", {.lumaV = 1, .size = size}},
        {"baseline 4:4:4", {.lumaH = 1, .lumaV = 1, .size = size}},
        {"progressive 4:2:0", {.progressive = true, .size = size}},
        {"restart markers", {.restartInterval = 3, .size = size}},
        {"grey", {.colours = JpegColours::grey, .size = size}},
        {"grey progressive", {.colours = JpegColours::grey, .progressive = true, .size = size}},
        {"CMYK (Adobe)", {.colours = JpegColours::cmyk, .size = size}},
        {"orientation 1 written", {.orientation = 1, .size = size}},
        {"mirrored", {.orientation = 2, .size = size}},
        {"turned half way", {.orientation = 3, .size = size}},
        {"flipped", {.orientation = 4, .size = size}},
        {"transposed", {.orientation = 5, .size = size}},
        {"turned a quarter clockwise", {.orientation = 6, .size = size}},
        {"turned, progressive", {.progressive = true, .orientation = 6, .size = size}},
        {"transversed", {.orientation = 7, .size = size}},
        {"turned a quarter anticlockwise", {.orientation = 8, .size = size}},
    };
    const QRect regions[] = {
        {0, 0, 120, 90},      // the image window's top left
        {37, 29, 101, 77},    // centred, off the MCU grid
        {150, 110, 53, 47},   // the bottom right corner
        {1, 0, 202, 1},       // one row
        {100, 100, 500, 500}, // reaching past the picture: cut to it
    };
    for (const auto& kind : kinds) {
        const auto jpeg = testing::encodeJpeg(kind.recipe);
        // Decoded once for each kind and reused for its regions. Regions are in upright
        // coordinates, after any turn.
        const auto whole = decode(jpeg);
        ASSERT_TRUE(std::holds_alternative<QImage>(whole)) << kind.name;
        for (const auto& region : regions) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(region.x()) + "," +
                         std::to_string(region.y()));
            QBuffer buffer;
            buffer.setData(jpeg);
            buffer.open(QIODevice::ReadOnly);
            const auto part = decodeJpegRegion(buffer, kBudget, region);
            ASSERT_TRUE(std::holds_alternative<QImage>(part));
            const auto& upright = std::get<QImage>(whole);
            // Cut to the picture first, because QImage::copy would otherwise keep the asked size
            // and fill the outside with blank pixels. The region at 100,100 becomes 103 x 57.
            const auto expected = upright.copy(region & upright.rect());
            EXPECT_EQ(difference(std::get<QImage>(part), expected), "");
        }
    }
}

// Damage below the region does not touch it; damage within it refuses it.
TEST(JpegDecoder, RegionRefusesOnlyDamageItReaches) {
    const auto jpeg = testing::encodeJpeg({.size = {160, 480}});
    // If the bytes were spread evenly over the 480 rows, two thirds would reach about row 320. The
    // first region ends at row 63, well above that, and the second starts at row 400, well below.
    const auto cut = jpeg.left(jpeg.size() * 2 / 3);
    const struct {
        QRect region;
        bool shown;
    } cases[] = {{{0, 0, 160, 64}, true}, {{0, 400, 160, 64}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region.y());
        QBuffer buffer;
        buffer.setData(cut);
        buffer.open(QIODevice::ReadOnly);
        const auto part = decodeJpegRegion(buffer, kBudget, c.region);
        if (c.shown) {
            ASSERT_TRUE(std::holds_alternative<QImage>(part));
            // The expected pixels come from the uncut file, so the cut must leave no trace in the
            // region.
            const auto whole = std::get<QImage>(decode(jpeg));
            EXPECT_EQ(difference(std::get<QImage>(part), whole.copy(c.region)), "");
        } else {
            ASSERT_TRUE(std::holds_alternative<JpegRefusal>(part));
            // A region that can't be filled is refused outright, unlike the loader's whole
            // picture, which keeps the rows it got and leaves the rest transparent.
            EXPECT_EQ(std::get<JpegRefusal>(part), JpegRefusal::damaged);
        }
    }
}

} // namespace
} // namespace kelvaro
