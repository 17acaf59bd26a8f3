#include "slideshow/slideshow.h"

#include "core/slideshowrules.h"
#include "platform/label.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/playlist.h"

#include <QTimer>

namespace kelvaro {

SlideShow::SlideShow(AppState& state, Parts parts, QObject* parent)
    : QObject(parent), state_(state), parts_(parts) {
    connect(&parts_.timer, &QTimer::timeout, this, &SlideShow::step);
    // A person stepping the show gets each picture for the whole interval.
    connect(state_.fullScreenWindow(), &FullScreenWindow::stepRequested, this,
            [this](ViewStep step) {
                if (state_.slideshowOn(parts_.kind) && stepPlaylist(parts_.source, step))
                    parts_.timer.start();
            });
}

void SlideShow::prepare() {
    state_.setSlideshowOn(parts_.kind, true);
    parts_.timer.setInterval(state_.options().slideIntervalMs);
    if (state_.options().startAtFirstPicture)
        parts_.source.pickEntry(0);
}

void SlideShow::open() {
    parts_.timer.start();
    state_.fullScreenWindow()->openView(parts_.window);
}

void SlideShow::step() {
    const auto next =
        nextSlide(parts_.source.pickedEntry(), parts_.source.entryCount(), state_.options().loop);
    if (next) {
        parts_.source.pickEntry(*next);
        return;
    }
    finish();
}

void SlideShow::finish() {
    parts_.timer.stop();
    state_.fullScreenWindow()->captionLabel().hide();
    // Closing the full-screen window ends the show and reports it stopped; the
    // end of the list is the last word.
    state_.fullScreenWindow()->closeView();
    parts_.info.setCaption(QStringLiteral("Slide show finished."));
}

} // namespace kelvaro
