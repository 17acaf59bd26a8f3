/*
 * Starts a private Xvfb server, connects to it and can put a window manager on its screen. The
 * constructor launches the server, reads the display number from its output and opens the
 * connection, leaving a text in problem_ if a step fails. startWindowManager needs that connection
 * and uses it to see when the manager has taken over. The destructor undoes all this in reverse.
 */
#include "xvfb.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

// Xlib last: its macros (None, Status, Bool, ...) would spoil the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelvaro::xtest {
namespace {

// Bounds each wait by itself, so starting the process and then waiting for its number may take
// twice this long.
constexpr int kStartMs = 15000;

// Asks politely first and kills after five seconds. Null is accepted, as no window manager may
// have been started.
void end(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

Xvfb::Xvfb(QSize size, const QStringList& arguments) : server_(std::make_unique<QProcess>()) {
    // Xvfb picks a free display itself and writes its number once it takes clients.
    server_->setProgram(QStringLiteral("Xvfb"));
    // Descriptor 1 is standard output, so the display number arrives where QProcess can read it.
    server_->setArguments(
        QStringList{
            QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")} +
        arguments);
    // Its warnings (the keymap compiler's, each time xdotool adds a key) are not read.
    server_->setStandardErrorFile(QProcess::nullDevice());
    server_->start();
    if (!server_->waitForStarted(kStartMs)) {
        problem_ = QStringLiteral("Xvfb could not be started (%1); scripts/setup installs it")
                       .arg(server_->errorString());
        return;
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // Waits for the line break and not just for some output, because the number may arrive in
    // pieces: "1" and then "2\n" is display 12, not 1. A server that exits ends the loop early.
    while (!number.contains('\n') && server_->state() == QProcess::Running &&
           waited.elapsed() < kStartMs) {
        // Short waits let the loop look again at the server's state and the time limit.
        server_->waitForReadyRead(100);
        number += server_->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        problem_ = QStringLiteral("Xvfb did not come up");
        return;
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    display_ = XOpenDisplay(name_.toLocal8Bit().constData());
    if (!display_)
        problem_ = QStringLiteral("cannot connect to Xvfb on ") + name_;
}

Xvfb::~Xvfb() {
    // The connection is closed while the server still runs, since Xlib would treat a lost server
    // as a fatal error. The window manager, a client too, goes before the server.
    if (display_)
        XCloseDisplay(display_);
    end(windowManager_.get());
    end(server_.get());
}

QString Xvfb::startWindowManager(const QString& program) {
    if (!display_)
        return QStringLiteral("no X server to manage");
    windowManager_ = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    // Set only in the child's environment; this process keeps its own DISPLAY.
    environment.insert(QStringLiteral("DISPLAY"), name_);
    windowManager_->setProcessEnvironment(environment);
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->start(program, {});
    if (!windowManager_->waitForStarted(kStartMs))
        return program + QStringLiteral(" could not be started: ") + windowManager_->errorString();
    // A window manager names its check window on the root window once it runs.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartMs) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data);
        if (data)
            XFree(data);
        // A property that is not there yet gives a count of 0, so one item means the manager has
        // announced itself.
        if (count > 0)
            return {};
        // Serves as the pause between two looks, up to 50 ms while the manager runs.
        windowManager_->waitForFinished(50);
    }
    return program + QStringLiteral(" did not take the screen");
}

} // namespace kelvaro::xtest
