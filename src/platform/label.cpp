#include "platform/label.h"

#include <QApplication>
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

void Label::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    pressedAt_ = event->globalPosition().toPoint();
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    const auto moved = event->globalPosition().toPoint() - pressedAt_;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        moved.manhattanLength() < QApplication::startDragDistance())
        emit click();
}

} // namespace kelvaro
