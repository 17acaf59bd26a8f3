#include "xscreen.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Xlib last: its macros (None, Status, Bool, ...) would spoil the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvaro::e2e {
namespace {

constexpr int kInputMs = 10000;

// A window can go away between listing it and asking about it; that is no error here.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data)
            XFree(data);
    }
};
template <class T> using XOwned = std::unique_ptr<T, XFreeDeleter>;

// One property's items, or none when the window does not have it.
template <class T>
std::vector<T> property(Display* display, Window window, const char* name, Atom type,
                        long maxItems) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const auto got =
        XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, maxItems, False,
                           type, &actualType, &format, &count, &after, &data);
    const XOwned<unsigned char> owned(data);
    if (got != Success || !data || actualType != type)
        return {};
    const auto* items = reinterpret_cast<const T*>(data);
    return std::vector<T>(items, items + count);
}

// Null when the window has no title at all (a window manager's frame, for one).
QString titleOf(Display* display, Window window) {
    const auto utf8 = property<char>(display, window, "_NET_WM_NAME",
                                     XInternAtom(display, "UTF8_STRING", False), 1024);
    if (!utf8.empty())
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    const XOwned<char> owned(name);
    return QString::fromLocal8Bit(name);
}

QString typeOf(Display* display, Window window) {
    // Format-32 items come as longs, whatever their type.
    const auto types = property<long>(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 1);
    if (types.empty())
        return {};
    const XOwned<char> name(XGetAtomName(display, Atom(types.front())));
    return QString::fromLatin1(name.get()).remove(QStringLiteral("_NET_WM_WINDOW_TYPE_"));
}

// The viewable windows with a title under `parent`; untitled ones, frames of a window
// manager, are looked into. `frame` is the root's child holding them, as it stands.
void collect(Display* display, Window parent, int depth, QRect frame,
             std::vector<ShownWindow>& found) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return;
    const XOwned<Window> owned(children);
    for (unsigned int i = 0; i < count; ++i) {
        const auto window = children[i];
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        const QRect rect(x, y, attributes.width, attributes.height);
        const auto outer = depth == 0 ? rect : frame;
        auto title = titleOf(display, window);
        if (title.isNull()) {
            if (depth < 2)
                collect(display, window, depth + 1, outer, found);
            continue;
        }
        found.push_back({window, std::move(title), typeOf(display, window), rect, outer});
    }
}

} // namespace

XScreen::XScreen(QSize size) : size_(size), server_(size), display_(server_.display()) {
    // Set once the server is up, before any window is asked about.
    XSetErrorHandler(ignoreErrors);
}

std::vector<ShownWindow> XScreen::windows() const {
    std::vector<ShownWindow> found;
    if (display_)
        collect(display_, DefaultRootWindow(display_), 0, {}, found);
    return found;
}

unsigned long XScreen::focus() const {
    if (!display_)
        return 0;
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display_, &window, &revert);
    // None and PointerRoot name no window.
    return window == PointerRoot ? 0 : window;
}

unsigned long XScreen::root() const {
    return display_ ? DefaultRootWindow(display_) : 0;
}

QImage XScreen::grab(const QRect& area) const {
    const auto part = area.intersected(rect());
    if (!display_ || part.isEmpty())
        return {};
    XImage* raw = XGetImage(display_, DefaultRootWindow(display_), part.x(), part.y(),
                            unsigned(part.width()), unsigned(part.height()), AllPlanes, ZPixmap);
    if (!raw)
        return {};
    // The server's 24-bit true colour: red, green and blue in the low three bytes.
    QImage image(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[x] = 0xff000000u | QRgb(XGetPixel(raw, x, y) & 0xffffffu);
    }
    XDestroyImage(raw);
    return image;
}

void XScreen::click(QPoint at) const {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void XScreen::doubleClick(QPoint at) const {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

void XScreen::drag(QPoint from, QPoint to) const {
    // Steps of a few pixels, as a hand moves: one jump would be no drag to some widgets.
    constexpr int kSteps = 12;
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    for (int i = 1; i <= kSteps; ++i) {
        const auto at = from + (to - from) * i / kSteps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.02")
                  << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(arguments);
}

void XScreen::key(const QString& keys) const {
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}

void XScreen::keyThen(const QString& keys, const std::function<void()>& meanwhile) const {
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), keys},
            meanwhile);
}

void XScreen::type(const QString& text) const {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void XScreen::bringForward(unsigned long window) const {
    const auto id = QString::number(window);
    xdotool({QStringLiteral("windowraise"), id});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
}

void XScreen::xdotool(const QStringList& arguments, const std::function<void()>& meanwhile) const {
    QProcess tool;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (meanwhile && tool.waitForStarted(kInputMs))
        meanwhile();
    const bool finished = tool.waitForFinished(kInputMs);
    if (!finished) {
        tool.kill();
        tool.waitForFinished(kInputMs);
    }
    EXPECT_TRUE(finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
        << tool.errorString().toStdString() << ' ' << tool.readAllStandardError().toStdString();
}

} // namespace kelvaro::e2e
