#include "platform/frameplayer.h"

#include "platform/pictureloader.h"

#include <algorithm>

namespace kelvaro {
namespace {

// While nobody sees the frames, how often the player looks again.
constexpr int kUnseenRetryMs = 250;

// The frame in the pixel format the screen's pixmaps take, converted here on the
// worker rather than by the pixmap on the UI thread.
void forScreen(std::optional<Outcome<AnimationFrame>>& next) {
    if (!next || !*next)
        return;
    auto& picture = next->value().picture;
    const auto format =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (picture.format() != format)
        picture = std::move(picture).convertToFormat(format);
}

} // namespace

FramePlayer::FramePlayer(Seen seen, QObject* parent) : QObject(parent), seen_(std::move(seen)) {
    // One frame at a time, in order.
    worker_.setMaxThreadCount(1);
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, &FramePlayer::showDue);
}

FramePlayer::~FramePlayer() {
    stop();
    worker_.waitForDone();
}

void FramePlayer::play(const QString& path) {
    stop();
    playing_ = true;
    shownFor_.start();
    const auto run = run_;
    worker_.start([this, run, path] {
        Decoded result;
        result.opened = openAnimation(path, pictureBudgetBytes());
        if (result.opened) {
            // The first frame is on screen already: only its delay is wanted.
            if (auto first = result.opened->next(); first && *first) {
                result.firstDelayMs = first->value().delayMs;
                result.next = result.opened->next();
                forScreen(result.next);
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, run, result = std::move(result)]() mutable { decoded(run, std::move(result)); },
            Qt::QueuedConnection);
    });
}

void FramePlayer::stop() {
    ++run_;
    playing_ = false;
    worker_.clear();
    due_.stop();
    frames_.reset();
    ready_.reset();
}

void FramePlayer::end() {
    // The frame on screen stays; nothing more is decoded.
    playing_ = false;
    frames_.reset();
}

void FramePlayer::decodeNext() {
    const auto run = run_;
    worker_.start([this, run, frames = frames_] {
        Decoded result;
        result.next = frames->next();
        forScreen(result.next);
        QMetaObject::invokeMethod(
            this,
            [this, run, result = std::move(result)]() mutable { decoded(run, std::move(result)); },
            Qt::QueuedConnection);
    });
}

void FramePlayer::decoded(quint64 run, Decoded result) {
    if (run != run_)
        return;
    if (result.opened) {
        frames_ = std::move(result.opened);
        shownDelayMs_ = result.firstDelayMs;
    }
    // Still, its loops over, or a frame that cannot be decoded.
    if (!frames_ || !result.next || !*result.next) {
        end();
        return;
    }
    ready_ = std::move(*result.next).value();
    due_.start(int(std::max<qint64>(0, shownDelayMs_ - shownFor_.elapsed())));
}

void FramePlayer::showDue() {
    if (!ready_)
        return;
    if (seen_ && !seen_()) {
        due_.start(kUnseenRetryMs);
        return;
    }
    auto frame = std::move(*ready_);
    ready_.reset();
    shownFor_.start();
    shownDelayMs_ = frame.delayMs;
    decodeNext();
    emit frameDue(std::move(frame.picture));
}

} // namespace kelvaro
