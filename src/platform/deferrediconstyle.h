#pragma once
// The application's style, with its toolbar extension icons looked up when first
// drawn rather than when asked for. Every menu bar asks for one as it is built,
// for the button that shows menus that do not fit, and the lookup reads the icon's
// files through every picture format plug-in there is: a noticeable part of the
// time before the first picture is on screen, spent on a button the narrow main
// window never shows. Everything else is the style's own.

#include <QProxyStyle>

namespace kelvaro {

class DeferredIconStyle final : public QProxyStyle {
public:
    // `key`: the style to wrap, as QStyleFactory names it.
    explicit DeferredIconStyle(const QString& key);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Wraps the application's style (a QApplication exists).
void deferToolbarExtensionIcons();

} // namespace kelvaro
