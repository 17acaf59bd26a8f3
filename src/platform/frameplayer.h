#pragma once
// Plays an animated picture file: its frames are decoded one after another on a
// worker thread, so that a large frame never holds up input, and each is handed
// out when the one before it has had its time on screen. Only the next frame is
// decoded ahead.

#include "platform/animationframes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace kelvaro {

class FramePlayer : public QObject {
    Q_OBJECT
public:
    // Whether anyone sees the frames. While nobody does, a frame that is due waits,
    // and nothing more is decoded.
    using Seen = std::function<bool()>;

    explicit FramePlayer(Seen seen, QObject* parent = nullptr);
    // Waits for a frame being decoded: the worker uses the player.
    ~FramePlayer() override;

    // Plays the picture file at `path`, its first frame on screen from now: the
    // second follows once the first's delay is over, and so on, while the file's
    // loops last. A file of one frame, or one the player does not read, plays nothing.
    void play(const QString& path);
    // Hands out no more frames; the one handed out last stays on screen.
    void stop();
    // From play() until the file turns out still, its loops are over, a frame
    // cannot be decoded, or stop().
    bool isPlaying() const { return playing_; }

signals:
    // The next frame, in the screen's pixel format: it replaces the one on screen.
    void frameDue(QImage frame);

private:
    // What a worker gives back.
    struct Decoded {
        // The file's frames, when it was opened for this result; empty otherwise,
        // and when the file plays nothing.
        std::shared_ptr<AnimationFrames> opened;
        // The first frame's delay, when it was opened.
        int firstDelayMs = 0;
        std::optional<Outcome<AnimationFrame>> next;
    };

    void decodeNext();
    void decoded(quint64 run, Decoded result);
    void showDue();
    void end();

    Seen seen_;
    // Counts plays and stops: a worker's result for an earlier one is dropped.
    quint64 run_ = 0;
    bool playing_ = false;
    std::shared_ptr<AnimationFrames> frames_;
    std::optional<AnimationFrame> ready_;
    // Since the frame on screen was shown, and how long it stays.
    QElapsedTimer shownFor_;
    int shownDelayMs_ = 0;
    QTimer due_;
    // Declared last, so that it is torn down first.
    QThreadPool worker_;
};

} // namespace kelvaro
