#pragma once
// Where dialogs and message boxes stand: centred on the window they belong to,
// and wholly inside the free area of that window's screen, however large that
// window is or however far it lies off screen. A window manager that centres a
// dialog on its owner by itself would leave part of it off screen, so the place
// is asked for explicitly.

#include <QRect>
#include <QShowEvent>
#include <QSize>

class QWidget;

namespace kelvaro {

// The frame of a dialog of `frame` size centred on `ownerFrame`, moved wholly
// inside `available`; one too large for it keeps its top left corner inside.
QRect dialogFrame(QSize frame, const QRect& ownerFrame, const QRect& available);

// Moves a dialog that is being shown by the rule above, over the window of
// `owner` (over the middle of the screen without one).
void placeDialog(QWidget& dialog, const QWidget* owner);

// Before a dialog is shown: lets it stay on top too while a window of the program
// does (the splash at start-up), so that it never opens hidden behind that window.
void keepAboveWindowsOnTop(QWidget& dialog);

// Places a dialog being shown by that rule, and once more when the window
// manager has framed it (and may have put it elsewhere): before that its frame
// is only guessed.
void placeShownDialog(QWidget& dialog);

// A dialog class that places itself by that rule each time it is shown, once its
// own show handling has given it its final size.
template <class Dialog> class OnScreen final : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override {
        Dialog::showEvent(event);
        if (!event->spontaneous())
            placeShownDialog(*this);
    }
};

} // namespace kelvaro
