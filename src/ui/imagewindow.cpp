#include "ui/imagewindow.h"

#include "platform/label.h"
#include "platform/windowpixels.h"
#include "ui/appstate.h"
#include "ui/builtinpictures.h"
#include "ui/currentpicture.h"
#include "ui/startplace.h"
#include "ui/version.h"

#include <QCloseEvent>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace kelvaro {
namespace {

constexpr int kDesignWidth = 202;
constexpr int kDesignHeight = 102;

} // namespace

ImageWindow::ImageWindow(AppState& state)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      current_(state.current()) {
    setObjectName(QStringLiteral("imageform"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    // The picture control sits in a view that scrolls only when the picture is
    // larger than the room the screen leaves the window.
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("imgscroll"));
    scroller_->setFrameShape(QFrame::NoFrame);
    // A picture smaller than the window's least size stands in its middle.
    scroller_->setAlignment(Qt::AlignCenter);
    pictureLabel_ = new Label;
    pictureLabel_->setObjectName(QStringLiteral("imgwindow"));
    pictureLabel_->setAccessibleName(QStringLiteral("Picture"));
    pictureLabel_->setAccessibleDescription(QStringLiteral("Click it to see it full screen"));
    scroller_->setAccessibleName(QStringLiteral("Picture"));
    pictureLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A large picture's visible part is shown where it belongs until the rest follows.
    pictureLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLabel_->setLineWidth(1);
    scroller_->setWidget(pictureLabel_);
    pictureLabel_->installEventFilter(this);
    connect(pictureLabel_, &Label::click, this, &ImageWindow::pictureClicked);
    setFixedSize(kDesignWidth, kDesignHeight);
    scroller_->resize(size());
    // The view covers the whole window: its viewport fills its own background
    // where the picture leaves room, and so does the corner between the scroll
    // bars, so the window need not fill everything first.
    auto* corner = new QWidget;
    corner->setAutoFillBackground(true);
    scroller_->setCornerWidget(corner);
    setAttribute(Qt::WA_NoSystemBackground);
    setEnabled(false);
    connect(&current_, &CurrentPicture::pictureChanged, this, &ImageWindow::showPicture);
    connect(&current_, &CurrentPicture::partShown, this, &ImageWindow::showPart);
    // An animation's next frame: in the same place, the window and its scrolling as they are.
    connect(&current_, &CurrentPicture::frameShown, this, [this] {
        const auto& frame = current_.picture();
        pictureLabel_->setPixmap(frame);
        pictureLabel_->setAttribute(Qt::WA_OpaquePaintEvent, !frame.hasAlphaChannel());
    });
    connect(&current_, &CurrentPicture::firstPictureSet, this, [this] {
        const auto& first = current_.picture();
        pictureLabel_->setPixmap(first);
        pictureLabel_->resize(first.size() + QSize(2, 2));
    });
}

void ImageWindow::load() {
    QPixmap first;
    const auto skinPicture = state_.programFile(QStringLiteral("custom/firstimage.bmp"));
    if (QFile::exists(skinPicture))
        first.load(skinPicture);
    if (first.isNull())
        first = builtinLogo();
    state_.current().showFirst(std::move(first));
}

void ImageWindow::showPicture() {
    const auto& picture = current_.picture();
    showVisiblePart(picture, picture.size());
}

void ImageWindow::showPart(const PicturePart& part) {
    // Parts decoded while the full-screen view is open are its own: the middle.
    if (!state_.fullScreenOn())
        showVisiblePart(part.pixels, part.whole);
}

QRect ImageWindow::visibleRegion(QSize whole) const {
    const QSize control = whole + QSize(2, 2);
    const auto room = roomOnScreen(control);
    if (control.width() <= room.width() && control.height() <= room.height())
        return {};
    return QRect(QPoint(0, 0), room.boundedTo(whole));
}

void ImageWindow::showVisiblePart(const QPixmap& part, QSize whole) {
    pictureLabel_->setPixmap(part);
    // An opaque picture filling its control hides everything behind it: the
    // window's and the view's backgrounds need not be painted first.
    pictureLabel_->setAttribute(Qt::WA_OpaquePaintEvent,
                                part.size() == whole && !part.hasAlphaChannel());
    const QSize control = whole + QSize(2, 2);
    pictureLabel_->resize(control);
    pictureShown_ = true;
    fitToRoom();
    prepareWindowPixels(*this);
    scroller_->horizontalScrollBar()->setValue(0);
    scroller_->verticalScrollBar()->setValue(0);
}

void ImageWindow::fitToRoom() {
    // A picture that fits the screen keeps the fit rule, even where it runs past the
    // screen's edge from the window's place; a larger one gets the room there is.
    const auto control = pictureLabel_->size();
    const auto room = roomOnScreen(control);
    auto client = control.boundedTo(room).expandedTo(leastClientSize());
    // A scroll bar takes room of its own: the window grows by it the other way where
    // the screen allows, so that a picture that scrolls one way only is not partly
    // hidden behind the bar nor given a second bar for it.
    const int bar = scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller_);
    for (int pass = 0; pass < 2; ++pass) {
        if (control.width() > client.width())
            client.setHeight(std::min(control.height() + bar, room.height()));
        if (control.height() > client.height())
            client.setWidth(std::min(control.width() + bar, room.width()));
    }
    if (client == size() && scroller_->size() == client)
        return;
    setFixedSize(client);
    scroller_->resize(client);
}

QSize ImageWindow::leastClientSize() const {
    // Room for the title and the buttons a window manager puts beside it, so
    // that a tiny picture's window can still be told and moved.
    constexpr int kLeastSide = 100;
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int title = fontMetrics().horizontalAdvance(windowTitle()) + 3 * titleBar;
    return {std::max(kLeastSide, title), kLeastSide};
}

QSize ImageWindow::roomOnScreen(QSize control) const {
    const auto* shownOn = screen();
    const QSize unbounded{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    if (!shownOn)
        return unbounded;
    const auto available = shownOn->availableGeometry();
    // The window system's own view of the window and its frame: the widget's may
    // lag behind a window manager that has just framed or moved it.
    auto inner = geometry();
    auto border = QMargins(
        inner.left() - frameGeometry().left(), inner.top() - frameGeometry().top(),
        frameGeometry().right() - inner.right(), frameGeometry().bottom() - inner.bottom());
    if (const auto* window = windowHandle(); window && window->isVisible()) {
        inner = window->geometry();
        border = window->frameMargins();
    }
    if (control.width() + border.left() + border.right() <= available.width() &&
        control.height() + border.top() + border.bottom() <= available.height())
        return unbounded;
    // Where the window stands, up to the free area's right and bottom edges, less
    // the window's own border; never so little that nothing of the picture shows.
    constexpr int kLeast = 100;
    return {std::max(kLeast, available.right() - border.right() - inner.left() + 1),
            std::max(kLeast, available.bottom() - border.bottom() - inner.top() + 1)};
}

bool ImageWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == besideOf_ && event->type() == QEvent::Move)
        followDuringStart();
    // Dragging the picture with the mouse scrolls it, as in other viewers.
    if (watched == pictureLabel_) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() & Qt::LeftButton) {
                const auto now = move->globalPosition().toPoint();
                const auto step = now - dragFrom_;
                dragFrom_ = now;
                auto* across = scroller_->horizontalScrollBar();
                auto* down = scroller_->verticalScrollBar();
                across->setValue(across->value() - step.x());
                down->setValue(down->value() - step.y());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImageWindow::placeBeside(QWidget& mainWindow) {
    if (besideOf_ != &mainWindow) {
        besideOf_ = &mainWindow;
        mainWindow.installEventFilter(this);
    }
    const auto mainFrame = mainWindow.frameGeometry();
    const QPoint place(mainFrame.left() + mainFrame.width() + kImageWindowGap, mainFrame.top());
    if (frameGeometry().topLeft() != place)
        move(place);
}

void ImageWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Framed by a window manager after it was placed: placed again by its frame,
    // and a large picture's window kept inside the screen from its new place.
    followDuringStart();
    if (pictureShown_)
        fitToRoom();
}

void ImageWindow::followDuringStart() {
    // A few times at most, should a window manager keep a place of its own.
    constexpr int kMostPlacements = 8;
    if (besideOf_ && !state_.splashDone() && startPlacements_ < kMostPlacements) {
        ++startPlacements_;
        placeBeside(*besideOf_);
    }
}

void ImageWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace kelvaro
