#include "platform/label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace kelvaro {

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    emit change();
}

void Label::refresh() {
    repaint();
}

void Label::paintEvent(QPaintEvent* event) {
    const auto picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), picture);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit click();
}

} // namespace kelvaro
