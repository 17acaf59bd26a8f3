#include "platform/messages.h"

#include "platform/placement.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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

// A window manager shows the title in the title bar beside its buttons (an icon,
// minimise, maximise, close), in a bold face: a box narrower than they need
// together has its title cut ("Ke…ro").
int widthForTitle(const QWidget& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    constexpr int kTitleBarButtons = 4;
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(box.windowTitle()) + (kTitleBarButtons + 1) * button;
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
    // The box takes its own size from its layout each time it is shown.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(widthForTitle(box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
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
