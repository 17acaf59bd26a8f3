#pragma once
// A private X server (Xvfb) for the screen benchmark, and what is on it: the
// screen's pixels read through shared memory (XShm), fast enough to poll for a
// colour every few milliseconds.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

struct _XDisplay; // Xlib's Display, kept out of this header with Xlib's macros

namespace kelvaro::bench {

class XScreen {
public:
    // Starts Xvfb with a black root on a free display; `problem()` says why not.
    explicit XScreen(QSize size);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    QString problem() const { return problem_; }
    QString name() const { return name_; } // ":N", for DISPLAY
    QSize size() const { return size_; }
    // Starts a window manager and waits until it has taken the screen.
    QString startWindowManager(const QString& program);

    // How many pixels of the screen have about the colour `marker` (counted on a
    // grid of every fourth pixel, times 16), and the centre of the last one seen.
    struct Seen {
        int pixels = 0;
        QPoint at;
    };
    Seen look(QRgb marker);
    // The whole screen as it stands.
    QImage grab();

private:
    struct Shared;
    QSize size_;
    QString name_;
    QString problem_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<Shared> shared_;
};

} // namespace kelvaro::bench
