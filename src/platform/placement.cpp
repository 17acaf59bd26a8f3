/*
 * Works out where a dialog goes and moves it there. dialogFrame is pure geometry; placeDialog
 * finds the screen, the owner's frame and the margins to feed it; placeShownDialog runs
 * placeDialog at once and again on the window's first moves. keepAboveWindowsOnTop has to run
 * before showing, because changing a window flag hides a visible widget.
 */
#include "platform/placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace kelvaro {

QRect dialogFrame(QSize frame, const QRect& ownerFrame, const QRect& available) {
    QRect placed({}, frame);
    placed.moveCenter(ownerFrame.center());
    // Right and bottom are fitted first so that left and top win. A frame 400 wide in an area from
    // 0 to 299 is pulled to left -100, then pushed back to 0, and runs over on the right.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    return placed;
}

namespace {

// The frame a window manager draws around a window: known once a window has been
// on screen; before that, the owner's is the best guess.
QMargins frameMargins(const QWidget& window) {
    const auto frame = window.frameGeometry();
    const auto inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

void keepAboveWindowsOnTop(QWidget& dialog) {
    const auto topLevels = QApplication::topLevelWidgets();
    const bool oneOnTop = std::any_of(topLevels.cbegin(), topLevels.cend(), [&](QWidget* window) {
        return window != &dialog && window->isVisible() &&
               window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    if (oneOnTop)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

void placeDialog(QWidget& dialog, const QWidget* owner) {
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    // A hidden owner counts as none: the dialog is then centred on a screen's free area.
    if (ownerWindow && !ownerWindow->isVisible())
        ownerWindow = nullptr;
    QScreen* screen = nullptr;
    if (ownerWindow) {
        screen = QGuiApplication::screenAt(ownerWindow->frameGeometry().center());
        if (!screen)
            screen = ownerWindow->screen();
    }
    if (!screen)
        screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const auto available = screen->availableGeometry();
    auto margins = frameMargins(dialog);
    if (margins.isNull() && ownerWindow)
        margins = frameMargins(*ownerWindow);
    const auto ownerFrame = ownerWindow ? ownerWindow->frameGeometry() : available;
    // move() takes the corner of the frame, not of the content, hence the size grown by the
    // margins.
    dialog.move(dialogFrame(dialog.size().grownBy(margins), ownerFrame, available).topLeft());
}

void placeShownDialog(QWidget& dialog) {
    placeDialog(dialog, dialog.parentWidget());
    auto* window = dialog.windowHandle();
    if (!window)
        return;
    // Only the window manager's first move counts, not one by the user later.
    constexpr int kFramingMs = 2000;
    QElapsedTimer shown;
    shown.start();
    // Each connection fires once at most, so the moves placeDialog makes itself cannot keep
    // triggering it.
    for (auto moved : {&QWindow::xChanged, &QWindow::yChanged})
        QObject::connect(
            window, moved, &dialog,
            [&dialog, shown] {
                if (shown.elapsed() < kFramingMs)
                    placeDialog(dialog, dialog.parentWidget());
            },
            Qt::SingleShotConnection);
}

} // namespace kelvaro
