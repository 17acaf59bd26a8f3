#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturetypes.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "support/picturefiles.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"
#include "ui/pictureanimation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

const QSize kSize(120, 90);
const QColor kFirst(200, 30, 30);
const QColor kSecond(30, 60, 200);
constexpr int kDelayMs = 400;

// The colour in the middle of the window as it paints itself, where the picture is.
QRgb middleOf(QWidget& window) {
    const auto painted = window.grab().toImage();
    return painted.pixel(painted.rect().center());
}

// Waits until the window's middle shows `colour`; the milliseconds that took, or -1.
qint64 waitForColour(QWidget& window, const QColor& colour, int ms = 4000) {
    QElapsedTimer waited;
    waited.start();
    if (!QTest::qWaitFor([&] { return isNear(middleOf(window), colour); }, ms))
        return -1;
    return waited.elapsed();
}

// A GIF, a WebP and an AVIF animation of two frames, each picked in the file list
// by a click: the image window shows the first frame at once, the second once the
// first's delay is over, and then the first again, for the animation loops.
TEST(Animation, EachAnimatedTypePlaysItsFramesAtTheirDelayInTheImageWindow) {
    PictureFolder pictures;
    const QStringList names{"wave.avif", "wave.gif", "wave.webp"};
    for (const auto& name : names)
        ASSERT_TRUE(writeAnimation(pictures.file(name), kSize, {kFirst, kSecond}, kDelayMs))
            << name.toStdString();
    saveShowAllPictureTypes(true);
    const auto shortListAgain = qScopeGuard([] { saveShowAllPictureTypes(false); });
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& window = *app.state().imageWindow();
    for (const auto& name : names) {
        SCOPED_TRACE(name.toStdString());
        clickRow(app.mainWindow().fileList(), name);
        ASSERT_TRUE(waitWhileBusy());
        EXPECT_EQ(app.state().current().picture().size(), kSize);
        EXPECT_TRUE(isNear(middleOf(window), kFirst));
        const auto second = waitForColour(window, kSecond);
        // Counted from a little after the first frame was shown.
        EXPECT_GE(second, kDelayMs * 3 / 4);
        EXPECT_LE(second, kDelayMs + 1500);
        EXPECT_GE(waitForColour(window, kFirst), kDelayMs * 3 / 4);
        EXPECT_EQ(window.pictureLabel().size(), kSize + QSize(2, 2));
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

// A GIF of one frame, with a delay and a loop as animations have, stays as it is;
// so does the first frame of one whose second cannot be decoded, with no message.
TEST(Animation, AStillGifAndOneWhoseNextFrameIsDamagedStayOnTheirFirstFrame) {
    PictureFolder pictures;
    const auto still = pictures.file(QStringLiteral("still.gif"));
    const auto damaged = pictures.file(QStringLiteral("damaged.gif"));
    ASSERT_TRUE(writeAnimation(still, kSize, {kFirst}, 100));
    ASSERT_TRUE(writeAnimation(damaged, kSize, {kFirst, kSecond}, 100));
    {
        // Codes no decoder has made yet, at the start of the second frame's pixels
        // (after its place and size, its code size and its first block's length).
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        auto bytes = file.readAll();
        const QByteArray place("\x2c\x00\x00\x00\x00", 5);
        const auto second = bytes.indexOf(place, bytes.indexOf(place) + 1);
        ASSERT_GT(second, 0);
        bytes.replace(second + 12, 40, QByteArray(40, char(0xff)));
        ASSERT_TRUE(file.seek(0));
        file.write(bytes);
    }
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    for (const auto* name : {"still.gif", "damaged.gif"}) {
        SCOPED_TRACE(name);
        QSignalSpy frames(&app.state().current(), &CurrentPicture::frameShown);
        clickRow(app.mainWindow().fileList(), QString::fromLatin1(name));
        ASSERT_TRUE(waitWhileBusy());
        EXPECT_TRUE(isNear(middleOf(*app.state().imageWindow()), kFirst));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.app->animation().isPlaying(); }, 2000));
        QTest::qWait(500);
        EXPECT_EQ(frames.count(), 0);
        EXPECT_TRUE(isNear(middleOf(*app.state().imageWindow()), kFirst));
    }
    EXPECT_TRUE(app.doubles.messages->texts.isEmpty());
}

// The full-screen view opened by a click on the picture plays the animation too; a
// key that steps to the next picture ends it.
TEST(Animation, TheFullScreenViewPlaysItAndSteppingOnEndsIt) {
    PictureFolder pictures;
    ASSERT_TRUE(writeAnimation(pictures.file(QStringLiteral("a_wave.gif")), kSize,
                               {kFirst, kSecond}, kDelayMs));
    pictures.picture(QStringLiteral("b_still.jpg"), 60, 40, Qt::green);
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    clickRow(app.mainWindow().fileList(), QStringLiteral("a_wave.gif"));
    ASSERT_TRUE(waitWhileBusy());
    clickOn(app.state().imageWindow()->pictureLabel());
    auto& view = *app.state().fullScreenWindow();
    ASSERT_TRUE(app.state().fullScreenOn());
    EXPECT_GE(waitForColour(view, kSecond), 0);
    EXPECT_GE(waitForColour(view, kFirst), 0);

    pressKey(view, Qt::Key_Right);
    ASSERT_TRUE(waitWhileBusy());
    EXPECT_EQ(app.mainWindow().fileList().text(), QStringLiteral("b_still.jpg"));
    QSignalSpy frames(&app.state().current(), &CurrentPicture::frameShown);
    QTest::qWait(kDelayMs * 3);
    EXPECT_EQ(frames.count(), 0);
    EXPECT_FALSE(app.app->animation().isPlaying());
    EXPECT_TRUE(isNear(middleOf(view), Qt::green));
}

} // namespace
} // namespace kelvaro::testing
