#pragma once
// A private X server (Xvfb) on a free display, the connection to it, and a window
// manager on it when asked for: what the end-to-end tests and the screen
// benchmark both start before they look at the screen.

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

struct _XDisplay; // Xlib's Display, kept out of this header with Xlib's macros

namespace kelvaro::xtest {

class Xvfb {
public:
    // Starts Xvfb with a screen of `size` (24-bit colour) and `arguments` besides,
    // and connects to it; `problem()` says why it did not come up.
    explicit Xvfb(QSize size, const QStringList& arguments = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // The connection; null when the server did not come up.
    _XDisplay* display() const { return display_; }
    QString problem() const { return problem_; }
    // ":N", for DISPLAY.
    QString name() const { return name_; }
    // Starts a window manager on the screen and waits until it has taken it over;
    // gives why it did not, or nothing.
    QString startWindowManager(const QString& program);

private:
    QString name_;
    QString problem_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    _XDisplay* display_ = nullptr;
};

} // namespace kelvaro::xtest
