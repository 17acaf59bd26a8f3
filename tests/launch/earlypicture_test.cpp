#include "launch/earlypicture.h"

#include "../platform/colourprofiles.h"
#include "../platform/jpegfixtures.h"
#include "folders.h"
#include "jpeg/decodelimits.h"
#include "platform/jpegdecoder.h"
#include "ui/startplace.h"
#include "xlook.h"
#include "xvfb.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace kelvaro::testing {
namespace {

// The program's own bound, which every picture below keeps within.
constexpr std::int64_t kMostBytes = kDecodeAtOnceBytes;

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const auto path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct Decoded {
    bool ok = false; // the whole picture
    EarlyDecode kind = EarlyDecode::none;
    QImage picture; // what was written, as RGB32
    int asked = 0;  // times a buffer was asked for
};

Decoded decodeEarly(const QString& path, std::int64_t mostBytes = kMostBytes, bool stop = false,
                    EarlyRoom room = {}) {
    Decoded decoded;
    const std::atomic<bool> stopAsked = stop;
    const auto pixelsFor = [&](int width, int height) {
        ++decoded.asked;
        decoded.picture = QImage(width, height, QImage::Format_RGB32);
        decoded.picture.fill(Qt::black);
        return reinterpret_cast<std::uint32_t*>(decoded.picture.bits());
    };
    // The display of these tests, as the program finds it: sRGB.
    const auto conversionFor = [](std::span<const std::uint8_t> profile) {
        return DisplayColours().conversionFrom(profile);
    };
    decoded.kind = decodeEarlyJpeg(QFile::encodeName(path).constData(), mostBytes, room, pixelsFor,
                                   stopAsked, conversionFor);
    decoded.ok = decoded.kind == EarlyDecode::whole;
    return decoded;
}

QImage decodedByTheProgram(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    const auto decoded = decodeJpeg(buffer, kMostBytes);
    const auto* picture = std::get_if<QImage>(&decoded);
    return picture ? picture->convertToFormat(QImage::Format_RGB32) : QImage();
}

// The early window shows a picture pixel for pixel as the image window will.
TEST(EarlyJpeg, PixelsAreTheProgramsOwnForEveryKindItShows) {
    const struct {
        const char* name;
        JpegRecipe recipe;
    } kinds[] = {
        {"4:2:0", {}},
        {"4:2:2", {.lumaV = 1}},
        {"4:4:4", {.lumaH = 1, .lumaV = 1}},
        {"progressive", {.progressive = true}},
        {"arithmetic", {.arithmetic = true}},
        {"restart markers", {.restartInterval = 2}},
        {"grey", {.colours = JpegColours::grey}},
        {"ProPhoto profile", {.colourProfile = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile()}},
        {"grey, linear grey profile",
         {.colours = JpegColours::grey, .colourProfile = linearGrey()}},
        {"EXIF block, upright", {.orientation = 1}},
        {"mirrored", {.orientation = 2}},
        {"turned half way", {.orientation = 3}},
        {"flipped", {.orientation = 4}},
        {"transposed", {.orientation = 5}},
        {"turned a quarter clockwise", {.orientation = 6}},
        {"turned, EXIF in Intel order", {.orientation = 6, .littleEndianExif = true}},
        {"transversed", {.orientation = 7}},
        {"turned a quarter anticlockwise", {.orientation = 8}},
        {"turned, with a profile",
         {.orientation = 6, .colourProfile = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile()}},
    };
    QTemporaryDir dir;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto jpeg = encodeJpeg(kind.recipe);
        const auto early = decodeEarly(writeFile(dir, QStringLiteral("kind.jpg"), jpeg));
        ASSERT_TRUE(early.ok);
        const auto expected = decodedByTheProgram(jpeg);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(early.picture, expected);
    }
}

// A picture too large to decode at once shows the top left part the room holds,
// pixel for pixel the program's decode of that region, turned as its EXIF says.
TEST(EarlyJpeg, PartOfALargePictureIsTheProgramsRegion) {
    const QSize size(203, 157);
    const struct {
        const char* name;
        JpegRecipe recipe;
    } kinds[] = {
        {"4:2:0", {.size = size}},
        {"4:2:2", {.lumaV = 1, .size = size}},
        {"grey", {.colours = JpegColours::grey, .size = size}},
        {"restart markers", {.restartInterval = 3, .size = size}},
        {"turned a quarter clockwise", {.orientation = 6, .size = size}},
        {"turned a quarter anticlockwise", {.orientation = 8, .size = size}},
        {"turned half way", {.orientation = 3, .size = size}},
    };
    const EarlyRoom room{90, 70};
    QTemporaryDir dir;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto jpeg = encodeJpeg(kind.recipe);
        // Too large to decode at once: a byte short of the whole.
        const auto early =
            decodeEarly(writeFile(dir, QStringLiteral("large.jpg"), jpeg),
                        std::int64_t(size.width() * size.height() * 4 - 1), false, room);
        ASSERT_EQ(early.kind, EarlyDecode::part);
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        const auto region = decodeJpegRegion(buffer, kMostBytes, QRect(0, 0, 90, 70));
        ASSERT_TRUE(std::holds_alternative<QImage>(region));
        EXPECT_EQ(early.picture, std::get<QImage>(region).convertToFormat(QImage::Format_RGB32));
    }
    // Several scans are read whole before a row comes: left to the program.
    const auto progressive = encodeJpeg({.progressive = true, .size = size});
    EXPECT_EQ(decodeEarly(writeFile(dir, QStringLiteral("progressive.jpg"), progressive),
                          std::int64_t(size.width() * size.height() * 4 - 1), false, room)
                  .kind,
              EarlyDecode::none);
}

// What the early window would show otherwise than the image window is left to
// the program: nothing is claimed for it.
TEST(EarlyJpeg, LeavesToTheProgramWhatItWouldShowOtherwise) {
    const auto plain = encodeJpeg({.size = {160, 120}});
    QByteArray markerInScan = plain;
    markerInScan.replace((nthMarker(plain, 0xda, 0) + plain.size()) / 2, 2, "\xff\xd9");
    const auto restarts = encodeJpeg({.restartInterval = 1, .size = {160, 120}});
    QByteArray restartOutOfOrder = restarts;
    restartOutOfOrder[nthMarker(restarts, 0xd2, 0) + 1] = char(0xd5);
    const struct {
        const char* name;
        QByteArray bytes;
        std::int64_t mostBytes;
    } cases[] = {
        {"CMYK", encodeJpeg({.colours = JpegColours::cmyk}), kMostBytes},
        {"YCCK", encodeJpeg({.colours = JpegColours::ycck}), kMostBytes},
        {"cut in its scan", plain.left(plain.size() * 2 / 3), kMostBytes},
        {"cut inside the header", plain.left(40), kMostBytes},
        {"end marker inside the scan", markerInScan, kMostBytes},
        {"restart marker out of order", restartOutOfOrder, kMostBytes},
        {"not a JPEG", QByteArray("BM") + QByteArray(200, 'x'), kMostBytes},
        {"larger than the bytes allowed", plain, std::int64_t(160 * 120 * 4 - 1)},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            decodeEarly(writeFile(dir, QStringLiteral("case.jpg"), c.bytes), c.mostBytes).ok);
    }
    EXPECT_FALSE(decodeEarly(dir.filePath(QStringLiteral("missing.jpg"))).ok);
    // A pipe would keep the decode waiting for a writer.
    const auto pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(decodeEarly(pipe).ok);
    // Nor is a decode the program no longer waits for carried on, progressive or not.
    for (const bool progressive : {false, true}) {
        const auto wanted =
            writeFile(dir, QStringLiteral("wanted.jpg"), encodeJpeg({.progressive = progressive}));
        EXPECT_TRUE(decodeEarly(wanted).ok);
        EXPECT_FALSE(decodeEarly(wanted, kMostBytes, true).ok);
    }
    // A refusal known from the header asks for no pixels at all.
    EXPECT_EQ(decodeEarly(writeFile(dir, QStringLiteral("cmyk.jpg"),
                                    encodeJpeg({.colours = JpegColours::cmyk})))
                  .asked,
              0);
}

// Shown or not, the decoded picture goes to the program once, with the state of
// the file it came from, for the program to tell whether it is still that file.
void expectHandedOver(EarlyPicture& early, const QString& path, const QByteArray& jpeg) {
    auto decoded = early.take();
    ASSERT_TRUE(decoded);
    const QImage pixels(reinterpret_cast<const uchar*>(decoded->pixels), decoded->width,
                        decoded->height, QImage::Format_RGB32);
    EXPECT_EQ(pixels, decodedByTheProgram(jpeg));
    const QFileInfo file(path);
    EXPECT_EQ(decoded->file.bytes, file.size());
    EXPECT_EQ(decoded->file.modifiedSeconds * 1000 + decoded->file.modifiedNanoseconds / 1000000,
              file.lastModified().toMSecsSinceEpoch());
    releaseEarlyPixels(decoded->pixels);
    EXPECT_FALSE(early.take());
}

class EarlyOnScreen : public ::testing::Test {
protected:
    explicit EarlyOnScreen(QSize screen = {640, 480}) : xvfb_(screen) {}
    void SetUp() override {
        ASSERT_TRUE(xvfb_.display()) << xvfb_.problem().toStdString();
        qputenv("DISPLAY", xvfb_.name().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("DISPLAY"); }

    xtest::Xvfb xvfb_;
    QTemporaryDir dir_;
};

// The picture stands where the image window's client area will, framed by the
// pixel the image window draws, and goes when asked.
TEST_F(EarlyOnScreen, ShowsThePictureFramedWhereTheImageWindowWillStandUntilHidden) {
    const auto jpeg = encodeJpeg({.size = {160, 120}});
    const auto path = writeFile(dir_, QStringLiteral("first.jpg"), jpeg);
    const QRect framed(40, 30, 162, 122);
    const auto before = screenPart(xvfb_.display(), framed);

    EarlyPicture early(QFile::encodeName(path).toStdString(), kMostBytes, framed.x(), framed.y());
    ASSERT_TRUE(early.wasShown());
    // The early window speaks to the server over a connection of its own, which
    // the server serves in its own time.
    const QRgb frame = 0xff000000 | kEarlyFrameColour;
    const QPoint corner(framed.width() - 1, framed.height() - 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return screenPart(xvfb_.display(), framed).pixel(corner) == frame; }, 5000));
    const auto shown = screenPart(xvfb_.display(), framed);
    EXPECT_EQ(shown.copy(1, 1, 160, 120), decodedByTheProgram(jpeg));
    for (int x = 0; x < framed.width(); ++x) {
        EXPECT_EQ(shown.pixel(x, 0), frame);
        EXPECT_EQ(shown.pixel(x, framed.height() - 1), frame);
    }
    for (int y = 0; y < framed.height(); ++y) {
        EXPECT_EQ(shown.pixel(0, y), frame);
        EXPECT_EQ(shown.pixel(framed.width() - 1, y), frame);
    }

    early.hide();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return screenPart(xvfb_.display(), framed) == before; }, 5000));
    expectHandedOver(early, path, jpeg);
}

// In a Wayland session the compositor places the windows, XWayland's too: nothing
// is shown early, and the picture is still decoded for the program.
TEST_F(EarlyOnScreen, ShowsNothingInAWaylandSessionButDecodesForTheProgram) {
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    const auto jpeg = encodeJpeg({});
    const auto path = writeFile(dir_, QStringLiteral("first.jpg"), jpeg);
    EarlyPicture early(QFile::encodeName(path).toStdString(), kMostBytes, 10, 10);
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(early.wasShown());
    expectHandedOver(early, path, jpeg);
}

// A picture with a colour profile is shown in the colours of the monitor's profile
// where the desktop publishes one (here a wide-gamut Display P3 monitor).
TEST_F(EarlyOnScreen, ShowsATaggedPictureInTheMonitorsColours) {
    const QColorSpace proPhoto(QColorSpace::ProPhotoRgb);
    const QColorSpace monitor(QColorSpace::DisplayP3);
    publishDisplayProfile(xvfb_.display(), monitor.iccProfile());
    QImage stored = jpegSource({160, 120});
    stored.setColorSpace(QColorSpace::SRgb);
    stored.convertToColorSpace(proPhoto);
    stored.setColorSpace(QColorSpace());
    JpegRecipe recipe{.size = {160, 120}};
    auto expected = decodedByTheProgram(encodeJpeg(recipe, stored));
    expected.setColorSpace(proPhoto);
    expected.convertToColorSpace(monitor);
    recipe.colourProfile = proPhoto.iccProfile();
    const auto path = writeFile(dir_, QStringLiteral("prophoto.jpg"), encodeJpeg(recipe, stored));

    EarlyPicture early(QFile::encodeName(path).toStdString(), kMostBytes, 40, 30);
    ASSERT_TRUE(early.wasShown());
    auto decoded = early.take();
    ASSERT_TRUE(decoded);
    const QImage shown(reinterpret_cast<const uchar*>(decoded->pixels), decoded->width,
                       decoded->height, QImage::Format_RGB32);
    int furthest = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb got = shown.pixel(x, y), want = expected.pixel(x, y);
            furthest = std::max({furthest, std::abs(qRed(got) - qRed(want)),
                                 std::abs(qGreen(got) - qGreen(want)),
                                 std::abs(qBlue(got) - qBlue(want))});
        }
    EXPECT_LE(furthest, 3);
    releaseEarlyPixels(decoded->pixels);
}

// A picture larger than the screen shows the part the screen has room for, as
// the image window will (which adds its scroll bars), turned as its EXIF says.
TEST_F(EarlyOnScreen, ShowsAPictureLargerThanTheScreenInPart) {
    const auto jpeg = encodeJpeg({.orientation = 6, .size = {520, 700}});
    const auto path = writeFile(dir_, QStringLiteral("tall.jpg"), jpeg);
    EarlyPicture early(QFile::encodeName(path).toStdString(), kMostBytes, 40, 30);
    ASSERT_TRUE(early.wasShown());
    const auto expected = decodedByTheProgram(jpeg);
    ASSERT_EQ(expected.size(), QSize(700, 520));
    const QRect visible(41, 31, 640 - 41, 480 - 31);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return screenPart(xvfb_.display(), visible) ==
                   expected.copy(0, 0, visible.width(), visible.height());
        },
        5000));
    expectHandedOver(early, path, jpeg);
}

class ProgramOnScreen : public EarlyOnScreen {
protected:
    ProgramOnScreen() : EarlyOnScreen({1280, 800}) {}
    void expectThePictureStaysOnScreen(QSize picture);
};

// Started with a picture, the program shows it from the early window's first
// moment on without a gap: the image window is painted over it before it goes,
// and afterwards no window of its own stays above the desktop.
TEST_F(ProgramOnScreen, ThePictureStaysOnScreenFromTheEarlyWindowToTheImageWindow) {
    expectThePictureStaysOnScreen({400, 300});
}

// A picture too large to decode at once: the early window shows the part the
// screen has room for, and the image window shows the same part there.
TEST_F(ProgramOnScreen, ALargePicturesVisiblePartStaysOnScreen) {
    expectThePictureStaysOnScreen({2400, 1600});
}

// The same under a window manager: the toolkit puts the image window's client area
// where it asks at first (and moves it once the frames are known), so the
// early window stands where it will first be painted.
TEST_F(ProgramOnScreen, ThePictureStaysOnScreenUnderAWindowManager) {
    ASSERT_EQ(xvfb_.startWindowManager(QStringLiteral("openbox")), QString());
    expectThePictureStaysOnScreen({400, 300});
    expectThePictureStaysOnScreen({2400, 1600});
}

void ProgramOnScreen::expectThePictureStaysOnScreen(QSize picture) {
    ProgramFolder program;
    const auto programFile = program.path() + QStringLiteral("/kelvaro");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARO_PROGRAM), programFile));
    SCOPED_TRACE(picture.width());
    QImage source(picture, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 255));
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&encoded, "JPG", 95));
    const auto path = writeFile(dir_, QStringLiteral("magenta.jpg"), encoded.data());

    QProcess kelvaro;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), xvfb_.name());
    kelvaro.setProcessEnvironment(environment);
    kelvaro.start(programFile, {path});
    ASSERT_TRUE(kelvaro.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // A window manager keeps a tiny override-redirect window of its own.
    const auto earlyWindows = [&] {
        auto windows = overrideRedirectWindows(xvfb_.display());
        std::erase_if(windows, [](const QRect& window) { return window.width() <= 2; });
        return windows;
    };
    std::vector<QRect> early;
    while ((early = earlyWindows()).empty() && waited.elapsed() < 20000 &&
           kelvaro.state() == QProcess::Running)
        QTest::qWait(1);
    ASSERT_EQ(early.size(), 1u) << kelvaro.readAllStandardError().toStdString();
    const QRect inside = early.front().adjusted(1, 1, -1, -1);
    const auto isMagenta = [](QRgb pixel) {
        return qRed(pixel) > 240 && qGreen(pixel) < 16 && qBlue(pixel) > 240;
    };
    const auto pictureShown = [&] {
        const auto seen = screenPart(xvfb_.display(), QRect(inside.center(), QSize(1, 1)));
        return !seen.isNull() && isMagenta(seen.pixel(0, 0));
    };
    // The frame around it is the same grey in either window: the image window's
    // is disabled while the splash counts. Its corner pixel shows the picture
    // has not moved.
    const auto framedAsEarly = [&] {
        const auto seen =
            screenPart(xvfb_.display(), QRect(inside.topLeft() - QPoint(1, 1), QSize(1, 1)));
        return !seen.isNull() && seen.pixel(0, 0) == (0xff000000 | kEarlyFrameColour);
    };
    while (!pictureShown() && waited.elapsed() < 20000 && kelvaro.state() == QProcess::Running)
        QTest::qWait(1);
    ASSERT_TRUE(pictureShown()) << kelvaro.readAllStandardError().toStdString();
    // Looked at again and again while the early window gives way to the image window.
    int gaps = 0;
    while (!earlyWindows().empty() && waited.elapsed() < 20000 &&
           kelvaro.state() == QProcess::Running) {
        QTest::qWait(2);
        gaps += pictureShown() && framedAsEarly() ? 0 : 1;
    }
    EXPECT_TRUE(earlyWindows().empty());
    EXPECT_EQ(gaps, 0);
    ASSERT_EQ(kelvaro.state(), QProcess::Running) << kelvaro.readAllStandardError().toStdString();
    // The picture is the image window's now, where the early window showed it.
    QTest::qWait(200);
    EXPECT_TRUE(pictureShown());
    EXPECT_TRUE(framedAsEarly());
    kelvaro.kill();
    kelvaro.waitForFinished(5000);
}

} // namespace
} // namespace kelvaro::testing
