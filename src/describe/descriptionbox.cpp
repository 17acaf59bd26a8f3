#include "describe/descriptionbox.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvaro {
namespace {

const QString kStoredLineBreak = QStringLiteral("\r\n");

int storedLength(QChar c) {
    return c == QLatin1Char('\n') ? 2 : 1;
}

int storedLength(const QString& text) {
    return int(text.size() + text.count(QLatin1Char('\n')));
}

} // namespace

DescriptionBox::DescriptionBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!filling_ && added > 0)
            keepWithinLimit(position, added);
    });
}

QString DescriptionBox::text() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), kStoredLineBreak);
    return text;
}

void DescriptionBox::setText(const QString& text) {
    QString plain = text;
    plain.replace(kStoredLineBreak, QStringLiteral("\n"));
    filling_ = true;
    setPlainText(plain);
    filling_ = false;
}

void DescriptionBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
        } else {
            // The dialog's default button takes it.
            event->ignore();
        }
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Cuts what was just typed or pasted back to what still fits, as a box with a
// length limit refuses the characters beyond it.
void DescriptionBox::keepWithinLimit(int position, int added) {
    const QString all = toPlainText();
    int excess = storedLength(all) - maxLength_;
    if (excess <= 0)
        return;
    const int end = std::min(position + added, int(all.size()));
    int start = end;
    while (start > position && excess > 0) {
        --start;
        excess -= storedLength(all.at(start));
    }
    if (start > 0 && all.at(start).isLowSurrogate())
        --start;
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

} // namespace kelvaro
