#pragma once
// The full-screen window: borderless over the whole screen, the picture centred
// at its natural size, a comment label in the top-left corner. A click anywhere
// or Esc closes it, which ends whatever show was using it. The arrow, page,
// Space, Backspace, Home and End keys ask for another picture.

#include "core/slideshowrules.h"

#include <QWidget>

namespace kelvaro {

class Label;
class AppState;
class CurrentPicture;
struct PicturePart;

class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenWindow(AppState& state);

    // The picture control (imgwindow) and the comment label (txtdata).
    Label& pictureLabel() { return *pictureLabel_; }
    const Label& pictureLabel() const { return *pictureLabel_; }
    Label& captionLabel() { return *captionLabel_; }
    const Label& captionLabel() const { return *captionLabel_; }

    // Opening the full-screen view: show this window, disable the image window and
    // `behind` (the main or the search window), show the picture, set fullScreenOn.
    void openView(QWidget& behind);

    // Shows the current picture (shared, not copied), centred.
    void showCurrentPicture();

    // The part of a picture of size `whole` the view shows of it centred: its
    // middle, a screenful; empty when the whole picture fits.
    QRect visibleRegion(QSize whole) const;
    // Closes the window and runs its closing rules.
    void closeView();

signals:
    // A key asked for another picture of the list the view shows.
    void stepRequested(ViewStep step);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows a part of the picture where it stands in the centred whole picture,
    // until that comes.
    void showPart(const PicturePart& part);
    void centrePicture();
    void closingRules();

    AppState& state_;
    const CurrentPicture& current_;
    Label* pictureLabel_ = nullptr;
    Label* captionLabel_ = nullptr;
};

} // namespace kelvaro
