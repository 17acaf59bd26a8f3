/*
 * Shows a caption or a picture, cutting a caption that does not fit with "…", and reports caption
 * changes and clicks as signals. Painting and the tool tip ask the same measuring methods whether
 * the caption is cut, so the tip with the whole text appears just when the drawn text is
 * shortened. Nothing measured is stored: each paint works it out again from the present text, font
 * and size. Captions that need no cutting are left to QLabel.
 */
#include "platform/label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

namespace kelvaro {

Label::Label(QWidget* parent) : QLabel(parent) {
    // QLabel would otherwise guess the format, and a caption holding tags would be read as rich
    // text.
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& caption) {
    // The text is set first, so a handler of `change` reads the new caption; it is raised even
    // when the text is the same.
    setText(caption);
    emit change();
}

void Label::refresh() {
    repaint();
}

QRect Label::textRoom() const {
    auto room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int shift = indent();
    // A negative indent means automatic. With an "x" 8 pixels wide and a margin of 1 the shift is
    // 8 / 2 - 1 = 3, so text starts 4 pixels in.
    if (shift < 0 && frameWidth() > 0)
        shift = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (shift > 0) {
        // In a right-to-left layout left and right swap here, so the shift lands on the side the
        // text leans against.
        const auto align = QStyle::visualAlignment(layoutDirection(), alignment());
        room.adjust(align & Qt::AlignLeft ? shift : 0, align & Qt::AlignTop ? shift : 0,
                    align & Qt::AlignRight ? -shift : 0, align & Qt::AlignBottom ? -shift : 0);
    }
    return room;
}

bool Label::wrapsItself() const {
    return elideMode_ != Qt::ElideNone && pixmap().isNull() && wordWrap();
}

Label::WrappedLines Label::wrappedLines() const {
    auto text = this->text();
    // QTextLayout breaks lines at the separator, not at "\n". One character replaces one, so
    // positions stay valid.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const auto room = textRoom();
    // A room 50 high with lines of 16 holds 3; a label lower than one line still shows one.
    const int most = std::max(1, room.height() / fontMetrics().lineSpacing());
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    WrappedLines wrapped;
    int lastStart = 0;
    layout.beginLayout();
    for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, and so where the next begins.
        line.setLineWidth(room.width());
        // One line more than fits is laid out just to learn that text is left over. Leaving before
        // `lastStart` moves keeps it at the last line shown.
        if (wrapped.lines.size() == most) {
            wrapped.cut = true;
            break;
        }
        lastStart = line.textStart();
        wrapped.lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (wrapped.cut) {
        // The last line shown runs on with the rest of the caption, cut by "…".
        auto rest = text.mid(lastStart);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        wrapped.lines.back() = fontMetrics().elidedText(rest, elideMode_, room.width());
    }
    return wrapped;
}

bool Label::elided() const {
    if (wrapsItself())
        return wrappedLines().cut;
    return elideMode_ != Qt::ElideNone && pixmap().isNull() &&
           fontMetrics().horizontalAdvance(text()) > textRoom().width();
}

void Label::paintEvent(QPaintEvent* event) {
    const auto picture = pixmap();
    if (!picture.isNull()) {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), picture);
    } else if (wrapsItself()) {
        QPainter painter(this);
        drawFrame(&painter);
        auto line = textRoom();
        line.setHeight(fontMetrics().lineSpacing());
        // Lines are stacked from the top of the room; only the horizontal part of the alignment
        // applies.
        const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        for (const auto& text : wrappedLines().lines) {
            style()->drawItemText(&painter, line, flags, palette(), isEnabled(), text,
                                  foregroundRole());
            line.translate(0, fontMetrics().lineSpacing());
        }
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
    // Kept in screen coordinates: when the label itself scrolls along with the pointer, its own
    // coordinates would hardly change.
    pressedAt_ = event->globalPosition().toPoint();
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // With a drag distance of 10, moving 4 across and 3 down (7) is a click, 6 and 5 (11) is not.
    const auto moved = event->globalPosition().toPoint() - pressedAt_;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        moved.manhattanLength() < QApplication::startDragDistance())
        emit click();
}

} // namespace kelvaro
