#include "ui/fullscreenwindow.h"

#include "platform/label.h"
#include "platform/windowpixels.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace kelvaro {

FullScreenWindow::FullScreenWindow(AppState& state)
    // A tool window stays out of the task bar.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), state_(state),
      current_(state.current()) {
    setObjectName(QStringLiteral("frmfullscreen"));
    const auto system = palette();
    auto background = system;
    background.setColor(QPalette::Window, system.color(QPalette::WindowText));
    setPalette(background);
    setAutoFillBackground(true);

    pictureLabel_ = new Label(this);
    pictureLabel_->setAccessibleName(QStringLiteral("Picture"));
    pictureLabel_->setObjectName(QStringLiteral("imgwindow"));
    pictureLabel_->hide();
    connect(pictureLabel_, &Label::click, this, &FullScreenWindow::closeView);

    captionLabel_ = new Label(this);
    captionLabel_->setObjectName(QStringLiteral("txtdata"));
    captionLabel_->setText(QStringLiteral("Comments"));
    auto font = captionLabel_->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    captionLabel_->setFont(font);
    // The label would inherit the dark background as its own; it keeps the
    // system's colours so that its text can be read over any picture.
    auto readable = captionLabel_->palette();
    readable.setColor(QPalette::Window, system.color(QPalette::Window));
    readable.setColor(QPalette::WindowText, system.color(QPalette::WindowText));
    captionLabel_->setPalette(readable);
    captionLabel_->setAutoFillBackground(true);
    captionLabel_->move(8, 8);
    captionLabel_->adjustSize();
    captionLabel_->hide();
    connect(captionLabel_, &Label::change, captionLabel_, &QLabel::adjustSize);
    connect(&current_, &CurrentPicture::pictureChanged, this, [this] {
        if (state_.fullScreenOn())
            showCurrentPicture();
    });
    connect(&current_, &CurrentPicture::partShown, this, &FullScreenWindow::showPart);
    connect(&current_, &CurrentPicture::frameShown, this, [this] {
        if (state_.fullScreenOn())
            pictureLabel_->setPixmap(current_.picture());
    });
}

void FullScreenWindow::openView(QWidget& behind) {
    // Without a window manager nobody acts on the full-screen request, so the
    // window also takes the whole screen the user is looking at by itself.
    if (auto* screen = behind.screen()) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    prepareWindowPixels(*this);
    raise();
    activateWindow();
    state_.imageWindow()->setEnabled(false);
    // The image window is covered now: painting each new picture into it, grey
    // as a disabled window draws it, would cost more than decoding the picture.
    state_.imageWindow()->setUpdatesEnabled(false);
    behind.setEnabled(false);
    showCurrentPicture();
    state_.setFullScreenOn(true);
}

void FullScreenWindow::showCurrentPicture() {
    pictureLabel_->hide();
    const auto& picture = current_.picture();
    pictureLabel_->setPixmap(picture);
    pictureLabel_->resize(picture.size());
    centrePicture();
    pictureLabel_->show();
    captionLabel_->raise();
}

QRect FullScreenWindow::visibleRegion(QSize whole) const {
    if (whole.width() <= width() && whole.height() <= height())
        return {};
    const auto shown = whole.boundedTo(size());
    return {QPoint((whole.width() - shown.width()) / 2, (whole.height() - shown.height()) / 2),
            shown};
}

void FullScreenWindow::showPart(const PicturePart& part) {
    if (!state_.fullScreenOn())
        return;
    pictureLabel_->setPixmap(part.pixels);
    pictureLabel_->resize(part.pixels.size());
    pictureLabel_->move(
        QPoint((width() - part.whole.width()) / 2, (height() - part.whole.height()) / 2) +
        part.region.topLeft());
    pictureLabel_->show();
    captionLabel_->raise();
}

void FullScreenWindow::centrePicture() {
    const auto size = pictureLabel_->size();
    pictureLabel_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void FullScreenWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centrePicture();
}

void FullScreenWindow::closeView() {
    close();
}

// Esc leaves the view as a click does.
void FullScreenWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        closeView();
        return;
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
        emit stepRequested(ViewStep::next);
        return;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
        emit stepRequested(ViewStep::previous);
        return;
    case Qt::Key_Home:
        emit stepRequested(ViewStep::first);
        return;
    case Qt::Key_End:
        emit stepRequested(ViewStep::last);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Closing on the release, as a click does: closed on the press, the release
// would land on the window below, often the image window's picture, whose click
// opens the view again.
void FullScreenWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        closeView();
}

void FullScreenWindow::closeEvent(QCloseEvent* event) {
    // A click on the picture reaches the window too; the rules run once.
    if (isVisible())
        closingRules();
    QWidget::closeEvent(event);
}

void FullScreenWindow::closingRules() {
    if (state_.slideshowOn(SlideShowKind::folder)) {
        state_.setSlideshowOn(SlideShowKind::folder, false);
        state_.mainWindow()->slideTimer().stop();
        state_.mainWindow()->infoLabel().setCaption(QStringLiteral("slide show stopped."));
    }
    if (state_.slideshowOn(SlideShowKind::search)) {
        state_.setSlideshowOn(SlideShowKind::search, false);
    }
    state_.mainWindow()->setEnabled(true);
    captionLabel_->hide();
    // The closed view keeps no picture: a large one would stay in memory beside
    // the next.
    pictureLabel_->setPixmap(QPixmap());
    state_.setFullScreenOn(false);
    state_.imageWindow()->setUpdatesEnabled(true);
    state_.imageWindow()->setEnabled(true);
}

} // namespace kelvaro
