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

    Label* Image1 = nullptr;
    Label* lblversion = nullptr;
    Label* Label2 = nullptr;
    Label* lblstatus = nullptr;
    QTimer* Timer1 = nullptr;

    // The window's `Load`, run each time it is shown.
    void load();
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
    void Timer1_timer();
    void Image1_click();
    void Label2_click();

    AppState& state_;
    int ticks_ = 0;
    bool timerDone_ = false;
    bool startupDone_ = false;
};

} // namespace kelvaro
