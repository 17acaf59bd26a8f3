/*
 * Swaps the application's style for a proxy that answers requests for the two toolbar extension
 * icons with an icon that holds only the base style and which icon was meant. The first call that
 * draws or measures that icon fetches the real one from the style, and later calls reuse it.
 */
#include "platform/deferrediconstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <optional>

namespace kelvaro {
namespace {

// A style's standard icon, looked up on its first use.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Asked as the button is laid out; answering would look the icon up.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    // The optional tells "not looked up yet" from an empty icon, so an empty answer is also kept
    // and not asked for again. If the style is gone by the first use, style_ reads null and the
    // icon stays empty.
    const QIcon& icon() {
        if (!icon_)
            icon_ = style_ ? style_->standardIcon(which_) : QIcon();
        return *icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(const QString& key) : QProxyStyle(key) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                      const QWidget* widget) const {
    // The engine gets baseStyle(), not this style: asking this one would only return another
    // deferred icon, without end.
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredStandardIcon(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

void deferToolbarExtensionIcons() {
    // The name is read before setStyle() deletes the old style, and the proxy makes its own
    // instance from it.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
}

} // namespace kelvaro
