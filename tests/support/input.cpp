/*
 * Turns a test's wish, such as a row, a menu item or a text, into mouse and key events on the
 * widgets on screen. Mouse actions find a point in the control, map it to the top-level window and
 * send the event there; keyboard actions first make the window active and then send keys to the
 * focused control. Drop-downs and menus open by a real click, and the code waits until they show
 * before clicking inside. What cannot be found, shown or opened is reported as a test failure
 * naming the object.
 */
#include "input.h"

#include "platform/listbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Scrolling must come before visualRect, which gives the row's place in the viewport as it is
// scrolled now. The result is in viewport coordinates, so clicks go to the viewport and not to the
// list.
QPoint rowCentre(ListBox& list, int row) {
    const auto index = list.model()->index(row, 0);
    list.scrollTo(index);
    const auto place = list.visualRect(index);
    EXPECT_TRUE(list.viewport()->rect().intersects(place))
        << "row " << row << " of " << list.objectName().toStdString() << " is not on view";
    return place.center();
}

// Gives the first match when entries repeat, and -1 after recording a failure when there is none;
// the click functions ignore a negative row, so one missing entry gives one failure.
int rowOf(const ListBox& list, const QString& text) {
    const int row = int(list.items().indexOf(text));
    EXPECT_GE(row, 0) << list.objectName().toStdString() << " has no entry " << text.toStdString();
    return row;
}

void activate(QWidget& control) {
    // Time passes between a person's actions: what a closed window left queued
    // (a deactivation, a repaint) has happened before the next one.
    QCoreApplication::processEvents();
    auto* window = control.window();
    // Activation is asked for only when needed, and then waited for up to a second, because keys
    // sent earlier could miss the window.
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 1000))
            << window->objectName().toStdString() << " did not become active";
    }
}

// Sends the press and release through the window, as the windowing system does,
// so that the application itself tells a double click from two clicks.
void mouseAt(QWidget& control, QPoint place, bool twice) {
    auto* top = control.window();
    // The top-level window's handle is used because a child widget normally has none of its own;
    // hence the mapping of the place below.
    auto* window = top->windowHandle();
    if (!window) {
        ADD_FAILURE() << control.objectName().toStdString() << " has no window on screen";
        return;
    }
    const auto inWindow = control.mapTo(top, place);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

} // namespace

void clickRow(ListBox& list, int row) {
    // rowOf has already reported the missing entry.
    if (row < 0)
        return;
    mouseAt(*list.viewport(), rowCentre(list, row), false);
}

void clickRow(ListBox& list, const QString& text) {
    clickRow(list, rowOf(list, text));
}

void doubleClickRow(ListBox& list, int row) {
    if (row < 0)
        return;
    mouseAt(*list.viewport(), rowCentre(list, row), true);
}

void doubleClickRow(ListBox& list, const QString& text) {
    doubleClickRow(list, rowOf(list, text));
}

void clickOn(QWidget& control) {
    EXPECT_TRUE(control.isVisible()) << control.objectName().toStdString() << " is not shown";
    mouseAt(control, control.rect().center(), false);
}

void doubleClickOn(QWidget& control) {
    EXPECT_TRUE(control.isVisible()) << control.objectName().toStdString() << " is not shown";
    mouseAt(control, control.rect().center(), true);
}

void clickAt(QWidget& control, QPoint place) {
    EXPECT_TRUE(control.isVisible()) << control.objectName().toStdString() << " is not shown";
    // A place outside the control would land on a neighbour or on nothing, so it is reported.
    EXPECT_TRUE(control.rect().contains(place))
        << place.x() << "," << place.y() << " is outside " << control.objectName().toStdString();
    mouseAt(control, place, false);
}

void dragOn(QWidget& control, QPoint from, QPoint to) {
    auto* top = control.window();
    auto* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << control.objectName().toStdString() << " is not on screen";
    const auto start = control.mapTo(top, from);
    const auto end = control.mapTo(top, to);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    constexpr int kSteps = 4;
    // Multiplies before dividing, so the steps are even: a drag by (40, 20) moves by (10, 5), (20,
    // 10), (30, 15) and (40, 20). The last move reaches the end, where the button is released.
    for (int step = 1; step <= kSteps; ++step)
        QTest::mouseMove(window, start + (end - start) * step / kSteps);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
}

void pressKey(QWidget& control, int key, Qt::KeyboardModifiers modifiers) {
    activate(control);
    control.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&control, Qt::Key(key), modifiers);
}

void pressShortcut(QWidget& window, const QKeySequence& keys) {
    auto& top = *window.window();
    activate(top);
    auto* focused = QApplication::focusWidget();
    // The focus may be nowhere or in another window; then the shortcut goes to the window itself.
    QWidget* target = focused && focused->window() == &top ? focused : &top;
    QTest::keySequence(target, keys);
}

void typeInto(QLineEdit& box, const QString& text) {
    activate(box);
    box.setFocus(Qt::OtherFocusReason);
    // With all text selected, the first typed key replaces it. An empty text types no key at all,
    // so the old content needs a Delete.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Delete);
    else
        QTest::keyClicks(&box, text);
}

// Selects nothing first, so the text is added to what the control holds.
void typeKeys(QWidget& control, const QString& text) {
    activate(control);
    control.setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(&control, text);
}

void chooseInCombo(QComboBox& box, const QString& text) {
    // findText gives -1 for a missing entry, which stops here before the list is opened.
    const int row = box.findText(text, Qt::MatchExactly);
    ASSERT_GE(row, 0) << box.objectName().toStdString() << " has no entry " << text.toStdString();
    activate(box);
    clickOn(box);
    auto& view = *box.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isVisible(); }, 1000))
        << box.objectName().toStdString() << " did not drop down";
    // The drop-down takes no release as a choice until a double click's time has
    // passed, so that the click that opened it chooses nothing; a person is slower.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The list shows one column of the combo's model under a root index, so both are needed to
    // reach the right entry.
    const auto index = view.model()->index(row, box.modelColumn(), view.rootIndex());
    view.scrollTo(index);
    // An entry may be wider than the drop-down; its shown part is what a person clicks.
    const auto shown = view.visualRect(index).intersected(view.viewport()->rect());
    // A 300 pixel wide entry in a 120 pixel viewport is clicked near x = 59, not at 149, which
    // would be outside.
    ASSERT_FALSE(shown.isEmpty()) << text.toStdString() << " is not on view";
    mouseAt(*view.viewport(), shown.center(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isVisible(); }, 1000))
        << box.objectName().toStdString() << " stayed dropped down";
}

void chooseMenuItem(QMenu& menu, QAction& item) {
    // An action can be attached to several objects; the first is tried, then all of them, until
    // one is a menu bar. value(0) gives null for an empty list.
    auto* bar = qobject_cast<QMenuBar*>(menu.menuAction()->associatedObjects().value(0));
    if (!bar) {
        for (auto* object : menu.menuAction()->associatedObjects()) {
            if ((bar = qobject_cast<QMenuBar*>(object)))
                break;
        }
    }
    ASSERT_NE(bar, nullptr) << menu.objectName().toStdString() << " is in no menu bar";
    activate(*bar);
    // The title's place is known to the bar through the action that stands for the menu.
    mouseAt(*bar, bar->actionGeometry(menu.menuAction()).center(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 1000))
        << menu.objectName().toStdString() << " did not open";
    // Checked only once the menu is open, so that changes made to items on opening count.
    ASSERT_TRUE(item.isVisible() && item.isEnabled())
        << item.objectName().toStdString() << " cannot be chosen";
    // An open menu is a window of its own, so this click goes to the menu's handle and not to the
    // main window's.
    mouseAt(menu, menu.actionGeometry(&item).center(), false);
}

void chooseMenuItem(QAction& item) {
    QMenu* menu = nullptr;
    // Takes the first menu holding the item, if it is in several.
    for (auto* object : item.associatedObjects()) {
        if ((menu = qobject_cast<QMenu*>(object)))
            break;
    }
    ASSERT_NE(menu, nullptr) << item.objectName().toStdString() << " is in no menu";
    chooseMenuItem(*menu, item);
}

QWidget* shownWindow(const char* objectName) {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(objectName) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool waitWhileBusy(int ms) {
    // Returns true at once when no override cursor is set, so the work must have set it before
    // this call.
    return QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, ms);
}

void settle() {
    // Delivers only the deferred deletions; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kelvaro::testing
