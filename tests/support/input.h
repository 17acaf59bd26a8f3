#pragma once
// Driving the shown windows as a person does: mouse clicks at the place of a list
// row, a button or a label; keys, typing and menu shortcuts on the active window.
// Tests use these for everything a person starts, so that what passes here is what
// a click or a key really does.

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <stdexcept>
#include <string>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QWidget;

namespace kelvaro {
class ListBox;
}

namespace kelvaro::testing {

// Scrolls the row into view, as a person would, and clicks it with the left button.
void clickRow(ListBox& list, int row);
// The same for the entry spelt `text`; a missing entry fails the test.
void clickRow(ListBox& list, const QString& text);
void doubleClickRow(ListBox& list, int row);
void doubleClickRow(ListBox& list, const QString& text);

// A left click in the middle of a button, check box, label or any other control.
void clickOn(QWidget& control);
void doubleClickOn(QWidget& control);
// A left click at `place`, in the control's own coordinates: a corner, a margin.
void clickAt(QWidget& control, QPoint place);
// Presses the left button at `from`, moves to `to` in a few steps and lets go, all
// in the control's own coordinates.
void dragOn(QWidget& control, QPoint from, QPoint to);

// Makes the control's window the active one, gives the control the focus and
// presses the key there, as a person at the keyboard does.
void pressKey(QWidget& control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses a shortcut on the window (on its focused control), so that the window's
// shortcut handling, not the test, decides what runs.
void pressShortcut(QWidget& window, const QKeySequence& keys);
// Replaces what a text box holds by selecting it all and typing `text`.
void typeInto(QLineEdit& box, const QString& text);
// Types `text` key by key where the control's cursor stands, after giving it the
// focus in its active window: for boxes typeInto does not take (several lines).
void typeKeys(QWidget& control, const QString& text);

// Opens the drop-down list by a click on the combo box, then clicks the entry spelt
// `text`; a missing entry fails the test.
void chooseInCombo(QComboBox& box, const QString& text);

// Opens the menu by a click on its title in its window's menu bar, then clicks the item.
void chooseMenuItem(QMenu& menu, QAction& item);
// The same for the menu that holds the item.
void chooseMenuItem(QAction& item);

// The control of that class and object name inside `window`, found as skins and
// accessibility tools find it; a missing one fails the test.
template <class T> T& child(const QObject& window, const char* objectName) {
    auto* found = window.findChild<T*>(QString::fromLatin1(objectName));
    if (!found)
        throw std::runtime_error(window.objectName().toStdString() + " holds no " + objectName);
    return *found;
}

// A window that deletes itself on closing may already be gone; either way a
// person no longer sees it.
template <class W> bool isClosed(const QPointer<W>& window) {
    return window.isNull() || !window->isVisible();
}

// The visible top-level window of that class, or nothing.
template <class W> W* shownWindow() {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
// The visible top-level window of that object name, or nothing.
QWidget* shownWindow(const char* objectName);

// Waits, handling events as the program's loop does, while the busy pointer is up
// (a large picture is being decoded for a pick); false when it still is after `ms`.
bool waitWhileBusy(int ms = 10000);

// Lets windows closed by deleteLater go, so that a later look finds only open ones.
void settle();

} // namespace kelvaro::testing
