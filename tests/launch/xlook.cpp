/*
 * Talks to an X server through plain Xlib calls on a connection the caller passes in: it copies
 * pixels from the root window, sets one root window property and lists visible override-redirect
 * windows. Each function syncs, so requests sent earlier on that connection are processed before a
 * result is read or the caller goes on.
 */
#include "xlook.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvaro::testing {

QImage screenPart(_XDisplay* display, const QRect& part) {
    XSync(display, False);
    XImage* raw = XGetImage(display, DefaultRootWindow(display), part.x(), part.y(),
                            unsigned(part.width()), unsigned(part.height()), AllPlanes, ZPixmap);
    if (!raw)
        return {};
    // Format_RGB32 expects 0xff in the top byte, so a pixel read as 0x00102030 is stored as
    // 0xff102030.
    QImage picture(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            picture.setPixel(x, y, QRgb(XGetPixel(raw, x, y)) | 0xff000000);
    XDestroyImage(raw);
    return picture;
}

void publishDisplayProfile(_XDisplay* display, const QByteArray& profile) {
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_ICC_PROFILE", False), XA_CARDINAL, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(profile.constData()),
                    int(profile.size()));
    XSync(display, False);
}

namespace {

// A window listed a moment ago may be gone when it is asked about.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

std::vector<QRect> overrideRedirectWindows(_XDisplay* display) {
    XSync(display, False);
    // The handler is process-wide, so the old one is kept and put back at the end.
    const auto previous = XSetErrorHandler(ignoreError);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<QRect> shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable)
            shown.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children)
        XFree(children);
    // Errors still on their way must arrive while ignoreError is installed, so this sync comes
    // before the old handler returns.
    XSync(display, False);
    XSetErrorHandler(previous);
    return shown;
}

} // namespace kelvaro::testing
