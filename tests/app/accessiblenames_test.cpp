/*
 * Shows the program's windows and asks Qt's accessibility layer for the name of each control that
 * can take the keyboard focus. The main and image windows are checked first, then five more
 * windows are opened and closed in turn. The search for unnamed controls spans the whole process,
 * so the first two windows are looked at again beside each opened one. Each window has to be gone
 * before the next opens, because the test expects exactly one new window per round.
 */
#include "describe/describedialog.h"
#include "describe/searchwindow.h"
#include "files/renamedialog.h"
#include "fixtures.h"
#include "input.h"
#include "options/optionsdialog.h"
#include "package/packagecreationdialog.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/mainwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace kelvaro::testing {
namespace {

// Every control a person can reach with the keyboard in the shown windows, whose
// name a screen reader cannot tell.
QStringList unnamedControls() {
    QStringList unnamed;
    for (auto* widget : QApplication::allWidgets()) {
        // A control with a focus proxy hands its focus on to another widget, and that widget is
        // checked in its own right.
        if (!widget->isVisible() || widget->isWindow() || widget->focusPolicy() == Qt::NoFocus ||
            widget->focusProxy() != nullptr)
            continue;
        auto* accessible = QAccessible::queryAccessibleInterface(widget);
        // A name made of blanks counts as none. The entry gives window, control and class, so a
        // failure shows where to look.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->window()->objectName() + QLatin1Char('.') + widget->objectName() +
                           QStringLiteral(" (") +
                           QString::fromLatin1(widget->metaObject()->className()) +
                           QLatin1Char(')');
    }
    return unnamed;
}

// The main controls and every dialog's boxes carry names for screen readers.
TEST(AccessibleNames, EveryFocusableControlOfEveryWindowIsNamed) {
    PictureFolder pictures;
    pictures.picture(QStringLiteral("a.jpg"));
    RunningApp app;
    app.finishStartup();
    app.walkTo(pictures.path());
    auto& main = app.mainWindow();
    clickRow(main.fileList(), QStringLiteral("a.jpg"));

    const auto named = [](QWidget& control) {
        return QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Name);
    };
    // These three are compared word for word, since the general check below accepts any name that
    // is not blank.
    EXPECT_EQ(named(main.folderList()), QStringLiteral("Folders"));
    EXPECT_EQ(named(main.fileList()), QStringLiteral("Pictures"));
    EXPECT_EQ(named(main.infoLabel()), QStringLiteral("Description"));
    auto unnamed = unnamedControls();
    EXPECT_TRUE(unnamed.isEmpty())
        << "main and image windows: " << unnamed.join(", ").toStdString();

    // The openers are stored as functions, so a window opens only when the loop reaches it.
    const struct {
        const char* window;
        std::function<void()> open;
    } windows[] = {
        {"search", [&] { pressShortcut(main, main.menuItem(MenuItem::search).shortcut()); }},
        {"describe", [&] { clickOn(main.infoLabel()); }},
        {"options", [&] { pressShortcut(main, main.menuItem(MenuItem::options).shortcut()); }},
        {"rename", [&] { pressShortcut(main, main.menuItem(MenuItem::rename).shortcut()); }},
        {"package creation",
         [&] { pressShortcut(main, main.menuItem(MenuItem::createPackage).shortcut()); }},
    };
    const auto shownWindows = [] {
        QSet<QWidget*> shown;
        for (auto* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown.insert(window);
        return shown;
    };
    // Taken once, with the main and image windows open; whatever a round adds to this set is the
    // window it opened.
    const auto before = shownWindows();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        w.open();
        settle();
        const auto opened = shownWindows() - before;
        // This must stop the test: closing the first element of an empty set below would be
        // undefined.
        ASSERT_EQ(opened.size(), 1);
        unnamed = unnamedControls();
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
        (*opened.begin())->close();
        // Lets the closing take effect, or the old window could be counted in the next round.
        settle();
    }
}

} // namespace
} // namespace kelvaro::testing
