/*
 * Draws the built-in SVG resources into pixmaps of fixed size, on a white ground without
 * transparency. Each call draws afresh.
 */
#include "ui/builtinpictures.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by hand.
static void initResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside kelvaro.
    Q_INIT_RESOURCE(resources);
}

namespace kelvaro {
namespace {

QPixmap render(const QString& resource, QSize size) {
    // Registers the resources once, before the first renderer opens one.
    static const bool registered = (initResources(), true);
    (void)registered;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the image before it is moved from.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

QPixmap builtinLogo() {
    return render(QStringLiteral(":/kelvaro/logo.svg"), {200, 100});
}

QPixmap builtinMainBackground() {
    return render(QStringLiteral(":/kelvaro/mainback.svg"), {209, 373});
}

QIcon builtinIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addPixmap(render(QStringLiteral(":/kelvaro/kelvaro.svg"), {size, size}));
    return icon;
}

} // namespace kelvaro
