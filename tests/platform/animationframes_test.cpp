#include "platform/animationframes.h"

#include "platform/pictureloader.h"
#include "support/picturefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

using testing::isNear;
using testing::writeAnimation;

const QSize kSize(24, 16);

// The colour of the next frame and its delay; nothing when there is none.
std::optional<std::pair<QRgb, int>> nextOf(AnimationFrames& frames) {
    auto next = frames.next();
    if (!next || !*next)
        return std::nullopt;
    return std::pair(next->value().picture.pixel(5, 5), next->value().delayMs);
}

// The frames come in their order with their delays and start over after the last;
// a delay too short to mean one plays as a tenth of a second, as web browsers do.
TEST(AnimationFrames, ComeInOrderWithTheirDelaysAndLoop) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        int delayMs;
        int playedMs;
    } cases[] = {{"slow.gif", 70, 70}, {"fast.gif", 0, kShortFrameMs}, {"slow.webp", 70, 70}};
    const QList<QColor> colours{Qt::red, Qt::blue, Qt::green};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeAnimation(path, kSize, colours, c.delayMs));
        const auto frames = openAnimation(path, pictureBudgetBytes());
        ASSERT_TRUE(frames);
        for (int shown = 0; shown < 2 * colours.size(); ++shown) {
            const auto frame = nextOf(*frames);
            ASSERT_TRUE(frame) << shown;
            EXPECT_TRUE(isNear(frame->first, colours[shown % colours.size()])) << shown;
            EXPECT_EQ(frame->second, c.playedMs);
        }
    }
}

// Still pictures, and animations whose frames held at once would overrun the
// budget, give no frames; an animation within it does.
TEST(AnimationFrames, StillPicturesAndAnimationsOverTheBudgetGiveNone) {
    QTemporaryDir dir;
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(writeAnimation(file("still.gif"), kSize, {Qt::red}, 100));
    ASSERT_TRUE(writeAnimation(file("wave.gif"), kSize, {Qt::red, Qt::blue}, 100));
    ASSERT_TRUE(writeAnimation(file("wave.avif"), kSize, {Qt::red, Qt::blue}, 100));
    QImage still(kSize, QImage::Format_RGB32);
    still.fill(Qt::red);
    ASSERT_TRUE(still.save(file("still.png")));
    const auto frameBytes = decodedBytes(kSize);
    EXPECT_FALSE(openAnimation(file("still.gif"), pictureBudgetBytes()));
    EXPECT_FALSE(openAnimation(file("still.png"), pictureBudgetBytes()));
    for (const char* name : {"wave.gif", "wave.avif"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(openAnimation(file(name), kAnimationFramesHeld * frameBytes));
        EXPECT_FALSE(openAnimation(file(name), kAnimationFramesHeld * frameBytes - 1));
    }
}

} // namespace
} // namespace kelvaro
