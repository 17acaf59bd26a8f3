#include "ui/pictureanimation.h"

#include "platform/picturetypes.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/imagewindow.h"

#include <QPixmap>
#include <QWindow>

namespace kelvaro {
namespace {

// The types that may hold frames: those QImageReader reads (GIF, WebP, MNG), and AVIF.
bool mayAnimate(const QString& name) {
    const auto* type = pictureTypeOf(name.toStdString());
    return type && (type->decoder == PictureDecoder::qt || type->decoder == PictureDecoder::avif);
}

} // namespace

PictureAnimation::PictureAnimation(AppState& state)
    : state_(state), current_(state.current()), player_([this] { return seen(); }) {
    connect(&current_, &CurrentPicture::fileChosen, &player_, &FramePlayer::stop);
    connect(&current_, &CurrentPicture::pictureChanged, this, &PictureAnimation::pictureShown);
    connect(&player_, &FramePlayer::frameDue, this, [this](QImage frame) {
        // The views placed the picture by its first frame's size.
        if (frame.size() != current_.picture().size()) {
            player_.stop();
            return;
        }
        current_.showFrame(QPixmap::fromImage(std::move(frame)));
    });
}

void PictureAnimation::pictureShown() {
    const auto pick = current_.shownPick();
    // The picture before a part of another one, shown again, or a pick shown again.
    if (pick != current_.pick() || pick == playedPick_)
        return;
    player_.stop();
    const auto& file = current_.file();
    if (!file || !mayAnimate(file->name))
        return;
    playedPick_ = pick;
    player_.play(file->path());
}

bool PictureAnimation::seen() const {
    if (state_.fullScreenOn())
        return true;
    const auto* window = state_.imageWindow();
    return window && window->isVisible() && !window->isMinimized() && window->windowHandle() &&
           window->windowHandle()->isExposed();
}

} // namespace kelvaro
