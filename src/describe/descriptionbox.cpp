#include "describe/descriptionbox.h"

#include "storage/storedtext.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvaro {
namespace {

const QString kStoredLineBreak = QStringLiteral("\r\n");

// The length the store gives the text: line breaks take two characters, and a
// character outside Windows-1252 takes its reference's.
int storedLength(const QString& plain) {
    QString text = plain;
    text.replace(QLatin1Char('\n'), kStoredLineBreak);
    return int(toStoredText(text.toStdString()).bytes.size());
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
    if (storedLength(all) <= maxLength_)
        return;
    const int end = std::min(position + added, int(all.size()));
    int start = end;
    while (start > position) {
        --start;
        if (start > position && all.at(start).isLowSurrogate())
            --start;
        if (storedLength(all.left(start) + all.mid(end)) <= maxLength_)
            break;
    }
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

} // namespace kelvaro
