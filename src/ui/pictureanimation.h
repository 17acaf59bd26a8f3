#pragma once
// The current picture's animation. Once the first frame of a picked file is shown,
// an animated file (GIF, WebP, AVIF) plays on: each next frame takes the current
// picture's place at the file's own delay, in the image window and the full-screen
// view alike, until another picture is picked. A slide show keeps its own time:
// its next picture ends the animation whenever it comes. While neither view can
// be seen (the windows minimised), the frames wait.

#include "platform/frameplayer.h"

#include <QObject>

namespace kelvaro {

class AppState;
class CurrentPicture;

class PictureAnimation : public QObject {
public:
    explicit PictureAnimation(AppState& state);

    // Whether the picture on screen is playing its frames.
    bool isPlaying() const { return player_.isPlaying(); }

private:
    void pictureShown();
    bool seen() const;

    AppState& state_;
    CurrentPicture& current_;
    FramePlayer player_;
    // The pick whose file was played last.
    quint64 playedPick_ = 0;
};

} // namespace kelvaro
