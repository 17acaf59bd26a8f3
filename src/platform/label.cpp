#include "platform/label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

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

QRect Label::textRoom() const {
    auto room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int shift = indent();
    if (shift < 0 && frameWidth() > 0)
        shift = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (shift > 0) {
        const auto align = QStyle::visualAlignment(layoutDirection(), alignment());
        room.adjust(align & Qt::AlignLeft ? shift : 0, align & Qt::AlignTop ? shift : 0,
                    align & Qt::AlignRight ? -shift : 0, align & Qt::AlignBottom ? -shift : 0);
    }
    return room;
}

bool Label::elided() const {
    return elideMode_ != Qt::ElideNone && pixmap().isNull() && !wordWrap() &&
           fontMetrics().horizontalAdvance(text()) > textRoom().width();
}

void Label::paintEvent(QPaintEvent* event) {
    const auto picture = pixmap();
    if (!picture.isNull()) {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), picture);
    } else if (elided()) {
        QPainter painter(this);
        drawFrame(&painter);
        const auto room = textRoom();
        style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), elideMode_, room.width()),
                              foregroundRole());
    } else {
        QLabel::paintEvent(event);
    }
}

bool Label::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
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
