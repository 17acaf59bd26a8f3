#pragma once
// The splash window, shown while the program starts and reused as the About box.

#include <QTimer>
#include <QWidget>

namespace kelvaro {

class Label;
class AppState;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(AppState& state);

    // The window's `Load`, run each time it is shown.
    void load();
    // The start-up step under way, in the status line (lblstatus).
    void showStatus(const QString& text);
    // The program has started: the splash closes now if its third tick has come,
    // else on that tick.
    void startupFinished();
    // The timer's ticks since start-up.
    int ticks() const { return ticks_; }

signals:
    // The window closed (its `Unload`).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The third tick ends the splash, or lets the end of start-up end it.
    void onTick();
    // A click on the picture (or Esc) closes the About box.
    void onLogoClicked();
    // "Click here to visit our home page": the home page in the user's browser.
    void visitHomePage();

    AppState& state_;
    Label* versionLine_ = nullptr;  // (lblversion)
    Label* homePageLink_ = nullptr; // shown only in the About box (Label2)
    Label* statusLine_ = nullptr;   // (lblstatus)
    QTimer* tickTimer_ = nullptr;   // (Timer1)
    int ticks_ = 0;
    bool timerDone_ = false;
    bool startupDone_ = false;
};

} // namespace kelvaro
