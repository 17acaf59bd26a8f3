#include "platform/messages.h"

#include "platform/placement.h"

#include <QMessageBox>

namespace kelvaro {

Answer QtMessageBoxes::show(QWidget* parent, const QString& text, Buttons buttons) {
    OnScreen<QMessageBox> box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), text,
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
