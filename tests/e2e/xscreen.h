#pragma once
// A private X server (Xvfb) for one test run: what a person sees on it (the shown
// windows with their titles and places, the colours of the screen) and the input a
// person gives (pointer, buttons, keys), sent as X events through xdotool. Nothing
// here knows the program: it is driven from outside, as a person drives it.

#include "xvfb.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kelvaro::e2e {

// A top-level window as a person sees it on the screen.
struct ShownWindow {
    unsigned long id = 0;
    QString title;
    QString type; // of its _NET_WM_WINDOW_TYPE, without the prefix: "NORMAL", "UTILITY", ...
    QRect rect;   // where its content (client area) stands on the screen
    QRect frame;  // the whole window a person sees: under a window manager, with its frame
};

class XScreen {
public:
    // Starts Xvfb on a free display and connects to it; `ok()` tells whether it came up.
    explicit XScreen(QSize size);
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool ok() const { return display_ != nullptr; }
    // Starts a window manager on the screen and waits until it has taken it over;
    // gives why it did not, or nothing.
    QString startWindowManager(const QString& program) {
        return server_.startWindowManager(program);
    }
    // Why it did not come up.
    QString problem() const { return server_.problem(); }
    // ":N", for DISPLAY.
    QString name() const { return server_.name(); }
    QRect rect() const { return {QPoint(0, 0), size_}; }

    // The viewable top-level windows, bottom of the stack first. Under a window
    // manager these are the program's windows inside their frames.
    std::vector<ShownWindow> windows() const;
    // The window holding the keyboard focus, or 0.
    unsigned long focus() const;
    // The root window: the focus there sends keys to whatever window is under the pointer.
    unsigned long root() const;
    // The screen's content inside `area`.
    QImage grab(const QRect& area) const;

    // Input, as X events; a failure of xdotool fails the test.
    void click(QPoint at) const;
    void doubleClick(QPoint at) const;
    // Presses the left button at `from`, moves to `to` in small steps and lets go.
    void drag(QPoint from, QPoint to) const;
    // Keys in xdotool's names: "ctrl+e", "Return", "Down".
    void key(const QString& keys) const;
    // The same, without a pause after the keys, running `meanwhile` as soon as
    // xdotool has started to send them: for what is timed from the key.
    void keyThen(const QString& keys, const std::function<void()>& meanwhile) const;
    void type(const QString& text) const;
    // Raises the window and gives it the keyboard, as a person clicking into it
    // would, also where it stands under another.
    void bringForward(unsigned long window) const;

private:
    void xdotool(const QStringList& arguments, const std::function<void()>& meanwhile = {}) const;

    QSize size_;
    xtest::Xvfb server_;
    _XDisplay* display_ = nullptr; // the server's connection
};

} // namespace kelvaro::e2e
