#pragma once
// A private X server (Xvfb) for the screen benchmark, and what is on it: the
// screen's pixels read through shared memory (XShm), fast enough to poll for a
// colour every few milliseconds.

#include "xvfb.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>

namespace kelvaro::bench {

class XScreen {
public:
    // Starts Xvfb with a black root on a free display; `problem()` says why not.
    explicit XScreen(QSize size);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    QString problem() const { return problem_; }
    QString name() const { return server_.name(); } // ":N", for DISPLAY
    QSize size() const { return size_; }
    // Starts a window manager and waits until it has taken the screen.
    QString startWindowManager(const QString& program) {
        return server_.startWindowManager(program);
    }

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
    xtest::Xvfb server_;
    _XDisplay* display_ = nullptr; // the server's connection
    QString problem_;
    std::unique_ptr<Shared> shared_; // let go of before the server's connection
};

} // namespace kelvaro::bench
