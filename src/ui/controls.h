#pragma once
// Making a window's controls and menu items: each carries its name, so that tests
// and accessibility tools find it, and its tag for the skin.

#include "ui/controls.h"
#include "ui/skin.h"

#include <QKeySequence>
#include <QRect>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace kelvaro {

// Names the control and tags it for the skin; a null tag leaves it untagged.
template <class W> W* named(W* control, const char* name, const char* tag = nullptr) {
    control->setObjectName(QString::fromLatin1(name));
    if (tag)
        setTag(*control, tag);
    return control;
}

// As named, and puts it where the window was designed to have it, in pixels.
template <class W> W* placed(W* control, const char* name, const char* tag, QRect geometry) {
    named(control, name, tag);
    control->setGeometry(geometry);
    return control;
}

// Puts a window in the middle of its screen's free area.
void centreOnScreen(QWidget& window);

// Adds a menu item whose shortcut works while its window is active.
QAction* addMenuItem(QMenu& menu, const char* name, const char* caption,
                     const QKeySequence& shortcut);

} // namespace kelvaro
