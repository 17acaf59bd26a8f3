/*
 * Draws synthetic pictures by fixed arithmetic, without random numbers, so the same arguments give
 * the same picture in each run.
 */
#include "support/pictures.h"

#include <QLinearGradient>
#include <QPainter>

namespace kelvaro::bench {

QImage gradientPicture(QSize size, QColor first, QColor last, int shift) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, first);
    gradient.setColorAt(0.5, Qt::yellow);
    gradient.setColorAt(1, last);
    painter.fillRect(picture.rect(), gradient);
    // The remainders scatter the centres and need a width and height above zero. At 6000 x 4000
    // with shift 0, ellipse 1 is centred at (1919, 729); shift 1 moves it to (2250, 826).
    for (int i = 0; i < 4000; ++i)
        painter.drawEllipse(QPoint((i * 7919 + shift * 331) % size.width(),
                                   (i * 104729 + shift * 97) % size.height()),
                            40, 25);
    return picture;
}

QImage photograph(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The low five bits give 0 to 31. The masks below wrap rather than clamp: near the
            // right edge red can reach 254 + 31 = 285, which becomes 29.
            const int grain = ((x * 7919) ^ (y * 104729)) & 0x1f;
            line[x] = qRgb((x * 255 / size.width() + grain) & 0xff,
                           (y * 255 / size.height() + grain) & 0xff, ((x + y) / 28 + grain) & 0xff);
        }
    }
    QPainter painter(&picture);
    // One ellipse for each 6,000 pixels keeps the density alike across sizes: 4000 x 3000 gets
    // 2,000, 400 x 300 gets 20.
    const int ellipses = size.width() * size.height() / 6000;
    for (int i = 0; i < ellipses; ++i)
        painter.drawEllipse(QPoint((i * 7919) % size.width(), (i * 104729) % size.height()), 40,
                            25);
    return picture;
}

} // namespace kelvaro::bench
