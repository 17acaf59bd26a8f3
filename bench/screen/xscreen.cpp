/*
 * Copies the root window of a private X server into shared memory, then counts the samples close
 * to a marker colour or hands out the whole picture. The constructor makes the image and its
 * segment once, and look() and grab() each fetch the screen anew into that one buffer, so their
 * calls must not overlap. Without a display or the extension the buffer is not made, and they
 * return zero pixels or a null image.
 */
#include "xscreen.h"

#include <cstdlib>

// Xlib last: its macros (None, Status, Bool, ...) would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace kelvaro::bench {

namespace {

constexpr int kGrid = 4;
constexpr int kTolerance = 48; // JPEG's rounding at the marker's edges stays inside

// The limit is exclusive: magenta matches red and blue from 208 and green up to 47.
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

XScreen::XScreen(QSize size)
    : size_(size), server_(size, {QStringLiteral("-br")}), display_(server_.display()),
      problem_(server_.problem()) {
    if (!display_)
        return;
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
    // Sized by the image's own row length, which may include padding, so the image comes first,
    // with no data yet.
    shared_->segment.shmid = shmget(
        IPC_PRIVATE, size_t(shared_->image->bytes_per_line) * size.height(), IPC_CREAT | 0600);
    shared_->segment.shmaddr = shared_->image->data =
        static_cast<char*>(shmat(shared_->segment.shmid, nullptr, 0));
    shared_->segment.readOnly = False;
    XShmAttach(display_, &shared_->segment);
    // XShmAttach only queues its request; this round trip lets the server handle it before the
    // segment is marked for removal.
    XSync(display_, False);
    // Gone once both sides are attached: nothing is left behind if the bench dies.
    shmctl(shared_->segment.shmid, IPC_RMID, nullptr);
}

// Defaulted here because unique_ptr needs the complete Shared to delete it.
XScreen::~XScreen() = default;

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
                // Each sample stands for 16 pixels: a marker square shown 64 x 64 gives 16 x 16
                // samples, so 4096.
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
    // The inner QImage only borrows the segment, which the next fetch overwrites, hence the deep
    // copy.
    return QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                  image->bytes_per_line, QImage::Format_RGB32)
        .copy();
}

} // namespace kelvaro::bench
