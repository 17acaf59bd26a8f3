#include "platform/messages.h"

#include "platform/placement.h"

#include <QMessageBox>

namespace kelvaro {
namespace {

// A long path or file name holds no place to break the line: the box would grow
// wider than the screen, its buttons off it. An invisible break opportunity (a
// zero-width space) after each "/" and within every long unbroken run lets the
// text wrap; never inside a character, nor before a mark that belongs to one.
QString breakable(const QString& text) {
    constexpr int kLongestRun = 40;
    const QChar breakHere(0x200B);
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        shown.append(c);
        run = c.isSpace() ? 0 : run + 1;
        const bool joinsNext =
            i + 1 < text.size() && (text[i + 1].isLowSurrogate() || text[i + 1].isMark());
        if (!joinsNext && (c == u'/' || run >= kLongestRun)) {
            shown.append(breakHere);
            run = 0;
        }
    }
    return shown;
}

} // namespace

Answer QtMessageBoxes::show(QWidget* parent, const QString& text, Buttons buttons) {
    OnScreen<QMessageBox> box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), breakable(text),
                              QMessageBox::NoButton, parent);
    switch (buttons) {
    case Buttons::ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::yesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::yesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case Buttons::yesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    keepAboveWindowsOnTop(box);
    const int pressed = box.exec();
    // The keyboard goes back to the window the box belongs to; without a window
    // manager nobody else would hand it back.
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
    switch (pressed) {
    case QMessageBox::Yes:
        return Answer::yes;
    case QMessageBox::No:
        return Answer::no;
    case QMessageBox::Cancel:
        return Answer::cancel;
    default:
        return buttons == Buttons::ok ? Answer::ok : Answer::cancel;
    }
}

} // namespace kelvaro
