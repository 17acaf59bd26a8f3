#include "xscreen.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <cstdlib>

// Xlib last: its macros (None, Status, Bool, ...) would spoil the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace kelvaro::bench {

namespace {

constexpr int kStartMs = 15000;
constexpr int kGrid = 4;
constexpr int kTolerance = 48; // JPEG's rounding at the marker's edges stays inside

void end(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool near(unsigned long pixel, QRgb marker) {
    return std::abs(int((pixel >> 16) & 0xff) - qRed(marker)) < kTolerance &&
           std::abs(int((pixel >> 8) & 0xff) - qGreen(marker)) < kTolerance &&
           std::abs(int(pixel & 0xff) - qBlue(marker)) < kTolerance;
}

} // namespace

// The screen's image in a shared memory segment the server writes into.
struct XScreen::Shared {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    Display* display = nullptr;

    ~Shared() {
        if (image) {
            XShmDetach(display, &segment);
            XDestroyImage(image);
            shmdt(segment.shmaddr);
        }
    }
};

XScreen::XScreen(QSize size) : size_(size), server_(std::make_unique<QProcess>()) {
    server_->setProgram(QStringLiteral("Xvfb"));
    server_->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                           QStringLiteral("-br"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    server_->setStandardErrorFile(QProcess::nullDevice());
    server_->start();
    if (!server_->waitForStarted(kStartMs)) {
        problem_ = QStringLiteral("Xvfb could not be started: ") + server_->errorString();
        return;
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    while (!number.contains('\n') && server_->state() == QProcess::Running &&
           waited.elapsed() < kStartMs) {
        server_->waitForReadyRead(100);
        number += server_->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        problem_ = QStringLiteral("Xvfb did not come up");
        return;
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    display_ = XOpenDisplay(name_.toLocal8Bit().constData());
    if (!display_) {
        problem_ = QStringLiteral("cannot connect to Xvfb on ") + name_;
        return;
    }
    if (!XShmQueryExtension(display_)) {
        problem_ = QStringLiteral("the X server has no shared memory extension");
        return;
    }
    shared_ = std::make_unique<Shared>();
    shared_->display = display_;
    const int screen = DefaultScreen(display_);
    shared_->image =
        XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                        ZPixmap, nullptr, &shared_->segment, size.width(), size.height());
    shared_->segment.shmid = shmget(
        IPC_PRIVATE, size_t(shared_->image->bytes_per_line) * size.height(), IPC_CREAT | 0600);
    shared_->segment.shmaddr = shared_->image->data =
        static_cast<char*>(shmat(shared_->segment.shmid, nullptr, 0));
    shared_->segment.readOnly = False;
    XShmAttach(display_, &shared_->segment);
    XSync(display_, False);
    // Gone once both sides are attached: nothing is left behind if the bench dies.
    shmctl(shared_->segment.shmid, IPC_RMID, nullptr);
}

XScreen::~XScreen() {
    shared_.reset();
    if (display_)
        XCloseDisplay(display_);
    end(windowManager_.get());
    end(server_.get());
}

QString XScreen::startWindowManager(const QString& program) {
    windowManager_ = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    windowManager_->setProcessEnvironment(environment);
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->start(program, {});
    if (!windowManager_->waitForStarted(kStartMs))
        return program + QStringLiteral(" could not be started");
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
        if (count > 0)
            return {};
        windowManager_->waitForFinished(50);
    }
    return program + QStringLiteral(" did not take the screen");
}

XScreen::Seen XScreen::look(QRgb marker) {
    Seen seen;
    if (!shared_ ||
        !XShmGetImage(display_, DefaultRootWindow(display_), shared_->image, 0, 0, AllPlanes))
        return seen;
    const auto* image = shared_->image;
    for (int y = 0; y < image->height; y += kGrid) {
        const auto* row = reinterpret_cast<const quint32*>(image->data + std::ptrdiff_t(y) *
                                                                             image->bytes_per_line);
        for (int x = 0; x < image->width; x += kGrid) {
            if (near(row[x], marker)) {
                seen.pixels += kGrid * kGrid;
                seen.at = {x, y};
            }
        }
    }
    return seen;
}

QImage XScreen::grab() {
    if (!shared_ ||
        !XShmGetImage(display_, DefaultRootWindow(display_), shared_->image, 0, 0, AllPlanes))
        return {};
    const auto* image = shared_->image;
    return QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                  image->bytes_per_line, QImage::Format_RGB32)
        .copy();
}

} // namespace kelvaro::bench
