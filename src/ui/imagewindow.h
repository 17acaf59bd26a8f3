#pragma once
// The image window: a tool window beside the main window that the user cannot
// close, holding the current picture at its own size. Its client area is exactly
// the picture control's size (the picture plus a one-pixel frame), except for a
// picture larger than the screen's free area: then the window fills the room from
// its place to that area's edges and the picture scrolls (by its scroll bars and
// by dragging it), never stretched; and for a tiny picture, which stands in the
// middle of a window of the least size a window with a title can usefully have.

#include <QPixmap>
#include <QWidget>

class QScrollArea;

namespace kelvaro {

class Label;
class AppState;
class CurrentPicture;
struct PicturePart;

class ImageWindow : public QWidget {
    Q_OBJECT
public:
    explicit ImageWindow(AppState& state);

    // The picture control (imgwindow).
    Label& pictureLabel() { return *pictureLabel_; }
    const Label& pictureLabel() const { return *pictureLabel_; }

    // The image window's `Load`: the first picture (the skin's firstimage.bmp or
    // the built-in logo), without fitting the window to it.
    void load();

    // The part of a picture of `whole` size that the window shows at once, its top
    // left; empty when the whole picture fits the screen and so shows whole.
    QRect visibleRegion(QSize whole) const;

    // Places the window just right of the main window, the tops of their frames
    // aligned. A window manager frames and places both windows in its own time, so
    // until start-up has finished the window follows the main window's frame.
    void placeBeside(QWidget& mainWindow);

signals:
    void pictureClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the current picture into the picture control and sizes the window to it.
    void showPicture();
    // Sizes the window for a picture of `whole` size as showPicture does, but shows
    // only `part`, its top left, until the whole picture follows.
    void showVisiblePart(const QPixmap& part, QSize whole);
    void showPart(const PicturePart& part);
    // The smallest client area, whatever the picture's size.
    QSize leastClientSize() const;
    // The largest client area for a picture control of `control` size.
    QSize roomOnScreen(QSize control) const;
    void followDuringStart();
    void fitToRoom();

    AppState& state_;
    const CurrentPicture& current_;
    Label* pictureLabel_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* besideOf_ = nullptr;
    int startPlacements_ = 0;
    // Until a picture is shown the window keeps its design size.
    bool pictureShown_ = false;
    QPoint dragFrom_;
};

} // namespace kelvaro
