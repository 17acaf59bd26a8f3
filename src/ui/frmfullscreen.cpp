#include "ui/frmfullscreen.h"

#include "platform/label.h"
#include "ui/frmcontrols.h"
#include "ui/imageform.h"
#include "ui/module1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace kelvaro {

frmfullscreen::frmfullscreen(Module1& module)
    // A tool window stays out of the task bar.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_(module) {
    setObjectName(QStringLiteral("frmfullscreen"));
    const auto system = palette();
    auto background = system;
    background.setColor(QPalette::Window, system.color(QPalette::WindowText));
    setPalette(background);
    setAutoFillBackground(true);

    imgwindow = new Label(this);
    imgwindow->setObjectName(QStringLiteral("imgwindow"));
    imgwindow->hide();
    connect(imgwindow, &Label::click, this, &frmfullscreen::unload);

    txtdata = new Label(this);
    txtdata->setObjectName(QStringLiteral("txtdata"));
    txtdata->setText(QStringLiteral("Comments"));
    auto font = txtdata->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    txtdata->setFont(font);
    // The label would inherit the dark background as its own; it keeps the
    // system's colours so that its text can be read over any picture.
    auto readable = txtdata->palette();
    readable.setColor(QPalette::Window, system.color(QPalette::Window));
    readable.setColor(QPalette::WindowText, system.color(QPalette::WindowText));
    txtdata->setPalette(readable);
    txtdata->setAutoFillBackground(true);
    txtdata->move(8, 8);
    txtdata->adjustSize();
    txtdata->hide();
    connect(txtdata, &Label::change, txtdata, &QLabel::adjustSize);
}

void frmfullscreen::openView(QWidget& behind) {
    // Without a window manager nobody acts on the full-screen request, so the
    // window also takes the whole screen the user is looking at by itself.
    if (auto* screen = behind.screen()) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    m_.image->setEnabled(false);
    // The image window is covered now: painting each new picture into it, grey
    // as a disabled window draws it, would cost more than decoding the picture.
    m_.image->setUpdatesEnabled(false);
    behind.setEnabled(false);
    showfullscreen();
    m_.fullscreen_on = true;
}

void frmfullscreen::showfullscreen() {
    imgwindow->hide();
    const auto picture = m_.image->picture();
    imgwindow->setPixmap(picture);
    imgwindow->resize(picture.size());
    centrePicture();
    imgwindow->show();
    txtdata->raise();
}

void frmfullscreen::centrePicture() {
    const auto size = imgwindow->size();
    imgwindow->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void frmfullscreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centrePicture();
}

void frmfullscreen::unload() {
    close();
}

// Esc leaves the view as a click does.
void frmfullscreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        unload();
    else
        QWidget::keyPressEvent(event);
}

// Closing on the release, as a click does: closed on the press, the release
// would land on the window below, often the image window's picture, whose click
// opens the view again.
void frmfullscreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        unload();
}

void frmfullscreen::closeEvent(QCloseEvent* event) {
    // A click on the picture reaches the window too; the rules run once.
    if (isVisible())
        closingRules();
    QWidget::closeEvent(event);
}

void frmfullscreen::closingRules() {
    if (m_.slideshow_on) {
        m_.slideshow_on = false;
        m_.main->ss_timer->stop();
        m_.main->txtdata->setCaption(QStringLiteral("slide show stopped."));
    }
    if (m_.search_slideshow_on) {
        m_.search_slideshow_on = false;
        if (m_.hooks.stopSearchSlideShow)
            m_.hooks.stopSearchSlideShow();
    }
    m_.main->setEnabled(true);
    txtdata->hide();
    m_.fullscreen_on = false;
    m_.image->setUpdatesEnabled(true);
    m_.image->setEnabled(true);
}

} // namespace kelvaro
