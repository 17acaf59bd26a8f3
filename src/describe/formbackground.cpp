/*
 * Paints a pixmap of the given size with a vertical shade, light blue-grey at the top and darker
 * at the bottom.
 */
#include "describe/formbackground.h"

#include <QLinearGradient>
#include <QPainter>

namespace kelvaro {

QPixmap builtinFormBackground(QSize size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(0xE8, 0xEE, 0xF6));
    shade.setColorAt(1, QColor(0xB8, 0xC8, 0xDC));
    painter.fillRect(picture.rect(), shade);
    return picture;
}

} // namespace kelvaro
