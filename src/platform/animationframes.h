#pragma once
// The frames of an animated picture file (GIF, WebP, AVIF image sequences, MNG),
// decoded one after another as they are played: each whole (composed with the
// frames before it as the file says), upright and in the display's colours, with
// the time it stays on screen. A frame is decoded only when asked for, so that an
// animation holds a frame or two in memory, never all of them.

#include "storage/outcome.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class QFile;

namespace kelvaro {

// The frames an animation holds at once: the one on screen, the next one ready,
// and the one its decoder composes into. Together they keep to the picture budget.
inline constexpr int kAnimationFramesHeld = 3;

// A frame shorter than this is shown for kShortFrameMs instead: files made for
// early browsers give 0 or 10 ms and mean "as the viewer sees fit", and web
// browsers show them for a tenth of a second.
inline constexpr int kShortestFrameMs = 20;
inline constexpr int kShortFrameMs = 100;

struct AnimationFrame {
    QImage picture;
    int delayMs = 0; // how long it stays on screen
};

class AnimationFrames {
public:
    virtual ~AnimationFrames();
    AnimationFrames(const AnimationFrames&) = delete;
    AnimationFrames& operator=(const AnimationFrames&) = delete;

    // The next frame; after the last, the first again while the file's loops last.
    // Nothing once they are over; a failure when a frame cannot be decoded.
    std::optional<Outcome<AnimationFrame>> next();

protected:
    // `file`, open, holds the frames; there are `count` of them, played once more
    // `repeats` times (-1: for ever).
    AnimationFrames(std::unique_ptr<QFile> file, int count, int repeats);
    QFile& file() { return *file_; }

    // The frame after the one read last, its delay as the file gives it.
    virtual Outcome<AnimationFrame> readFrame() = 0;
    // Back before the first frame; false when the file cannot be read again.
    virtual bool rewind() = 0;

private:
    std::unique_ptr<QFile> file_;
    int count_;
    int repeats_;
    int read_ = 0; // frames read in this pass
    int repeated_ = 0;
};

// The frames of the picture file at `path`; nothing when it holds a single frame,
// is no picture the player reads, or its frames, kAnimationFramesHeld at once,
// would take more than `budgetBytes`. Reads the file's header (and, for a GIF, its
// frames' headers): a worker's job.
std::unique_ptr<AnimationFrames> openAnimation(const QString& path, qint64 budgetBytes);

} // namespace kelvaro
