#include "app/splashwindow.h"

#include "platform/label.h"
#include "ui/appstate.h"
#include "ui/builtinpictures.h"
#include "ui/controls.h"
#include "ui/externalprograms.h"
#include "ui/version.h"

#include <QCloseEvent>
#include <QShortcut>

namespace kelvaro {
namespace {

Label* line(QWidget* parent, const char* name, int top) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(8, top, 185, 17);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SplashWindow::SplashWindow(AppState& state)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(200, 174);
    auto background = palette();
    background.setColor(QPalette::Window, Qt::white);
    background.setColor(QPalette::WindowText, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);

    Image1 = new Label(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 200, 100);
    Image1->setPixmap(builtinLogo());
    lblversion = line(this, "lblversion", 106);
    lblversion->setText(QStringLiteral("Version"));
    Label2 = line(this, "Label2", 126);
    Label2->setText(QStringLiteral("Click here to visit our home page"));
    Label2->setCursor(Qt::PointingHandCursor);
    lblstatus = line(this, "lblstatus", 150);
    lblstatus->setFrameStyle(QFrame::Box | QFrame::Plain);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(state_.platform().intervals.splashTickMs);
    connect(Timer1, &QTimer::timeout, this, &SplashWindow::Timer1_timer);
    connect(Image1, &Label::click, this, &SplashWindow::Image1_click);
    connect(Label2, &Label::click, this, &SplashWindow::Label2_click);
    // Esc closes the About box as a click on its picture does; the splash of
    // start-up keeps counting its ticks.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &SplashWindow::Image1_click);
}

void SplashWindow::load() {
    if (!state_.splashDone()) {
        Timer1->start();
        Label2->hide();
    } else {
        Timer1->stop();
        Label2->show();
        lblstatus->setCaption(QString());
    }
    lblversion->setCaption(QStringLiteral("Version %1.%2.%3")
                               .arg(kVersionMajor)
                               .arg(kVersionMinor)
                               .arg(kVersionRevision));
    centreOnScreen(*this);
}

void SplashWindow::Timer1_timer() {
    ++ticks_;
    if (ticks_ == 3) {
        if (startupDone_)
            close();
        else
            timerDone_ = true;
        Timer1->stop();
    }
}

void SplashWindow::startupFinished() {
    if (timerDone_)
        close();
    else
        startupDone_ = true;
}

void SplashWindow::Image1_click() {
    if (state_.splashDone())
        close();
}

void SplashWindow::Label2_click() {
    const auto home = QString::fromLatin1(kHomePageAddress);
    if (!state_.options().browser.isEmpty()) {
        startProgram(state_, state_.options().browser, {home});
        return;
    }
    state_.platform().messages->show(
        this,
        QStringLiteral("You don't have your default Internet browser set.  Either set it under "
                       "options, or visit %1.")
            .arg(home));
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    state_.setSplashDone();
    QWidget::closeEvent(event);
    emit unloaded();
}

} // namespace kelvaro
