/*
 * Shows a small frameless window that serves first as the start-up splash and later as the About
 * box; state_.splashDone() decides which. During start-up, closing waits for both the third timer
 * tick and startupFinished(), in whichever order they come. The first close sets splashDone, and
 * from then on load() prepares the About box, which a click on the logo or Esc closes. load() has
 * to run before each showing, as it sets the version text and starts or stops the timer.
 */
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

// The null parent makes this a top-level window of its own, so state is used for data only and
// does not own it.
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

    auto* logo = new Label(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(0, 0, 200, 100);
    logo->setPixmap(builtinLogo());
    versionLine_ = line(this, "lblversion", 106);
    versionLine_->setText(QStringLiteral("Version"));
    homePageLink_ = line(this, "Label2", 126);
    homePageLink_->setText(QStringLiteral("Click here to visit our home page"));
    homePageLink_->setCursor(Qt::PointingHandCursor);
    statusLine_ = line(this, "lblstatus", 150);
    statusLine_->setFrameStyle(QFrame::Box | QFrame::Plain);

    // Only created here; load() starts it, so no ticks are counted before the splash is loaded.
    tickTimer_ = new QTimer(this);
    tickTimer_->setObjectName(QStringLiteral("Timer1"));
    tickTimer_->setInterval(state_.platform().intervals.splashTickMs);
    connect(tickTimer_, &QTimer::timeout, this, &SplashWindow::onTick);
    connect(logo, &Label::click, this, &SplashWindow::onLogoClicked);
    connect(homePageLink_, &Label::click, this, &SplashWindow::visitHomePage);
    // Esc closes the About box as a click on its picture does; the splash of
    // start-up keeps counting its ticks.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &SplashWindow::onLogoClicked);
}

void SplashWindow::load() {
    if (!state_.splashDone()) {
        tickTimer_->start();
        homePageLink_->hide();
    } else {
        tickTimer_->stop();
        homePageLink_->show();
        // Clears the last start-up message, which would otherwise still stand in the About box.
        statusLine_->setCaption(QString());
    }
    versionLine_->setCaption(QStringLiteral("Version %1.%2.%3")
                                 .arg(kVersionMajor)
                                 .arg(kVersionMinor)
                                 .arg(kVersionRevision));
    centreOnScreen(*this);
}

void SplashWindow::showStatus(const QString& text) {
    statusLine_->setCaption(text);
}

void SplashWindow::onTick() {
    ++ticks_;
    if (ticks_ == 3) {
        // Whichever event comes second closes the window. If start-up ends after tick 2,
        // startupDone_ is set and tick 3 closes; if it ends after tick 3, timerDone_ is already
        // set and startupFinished() closes at once.
        if (startupDone_)
            close();
        else
            timerDone_ = true;
        tickTimer_->stop();
    }
}

void SplashWindow::startupFinished() {
    if (timerDone_)
        close();
    else
        startupDone_ = true;
}

void SplashWindow::onLogoClicked() {
    // False until the first close, so clicks during start-up do nothing.
    if (state_.splashDone())
        close();
}

void SplashWindow::visitHomePage() {
    const auto home = QString::fromLatin1(kHomePageAddress);
    // Without a browser set, the message gives the address so that the user can still go there.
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
    tickTimer_->stop();
    // Set before unloaded() is emitted, so that directly connected slots already find the splash
    // done.
    state_.setSplashDone();
    QWidget::closeEvent(event);
    emit unloaded();
}

} // namespace kelvaro
