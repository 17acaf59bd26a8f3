#pragma once
// A timed show over a list of pictures, played in the full-screen window. It
// loads nothing itself: each tick picks the list's next entry, which makes it the
// current picture as a person's pick would. The folder show plays the main
// window's file list, the search show the search window's results.

#include "ui/appstate.h"

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

namespace kelvaro {

class Label;
class AppState;

class SlideShow : public QObject {
    Q_OBJECT
public:
    using Parts = SlideShowParts;

    SlideShow(AppState& state, Parts parts, QObject* parent);

    // Marks the show as running, sets the interval and, when the settings ask
    // for it, selects the list's first entry.
    void prepare();
    // Starts the timer and opens the full-screen view over the window.
    void open();
    // One tick: the next entry, the first again when looping, or the end.
    void step();

    const Parts& parts() const { return parts_; }

private:
    void finish();

    AppState& state_;
    Parts parts_;
};

} // namespace kelvaro
