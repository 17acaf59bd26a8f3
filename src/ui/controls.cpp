/*
 * Small helpers for placing windows and filling menus.
 */
#include "ui/controls.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace kelvaro {

void centreOnScreen(QWidget& window) {
    // Uses the area left free by task bars; a window without a screen stays put.
    if (const auto* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

QAction* addMenuItem(QMenu& menu, const char* name, const char* caption,
                     const QKeySequence& shortcut) {
    auto* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The shortcut works while the action's window is active.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace kelvaro
