/*
 * Opens the describe dialog and the search window: one still visible is only brought to the front,
 * otherwise a new one replaces the last and is loaded before it is shown.
 */
#include "describe/describecommands.h"

#include "describe/describedialog.h"
#include "describe/searchwindow.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>

namespace kelvaro {

DescribeCommands::DescribeCommands(AppState& state) : QObject(state.mainWindow()), state_(state) {
    connect(&state_.mainWindow()->menuItem(MenuItem::search), &QAction::triggered, this,
            &DescribeCommands::openSearch);
}

// Stands here because deleting the two held windows needs their full types, which the header only
// declares.
DescribeCommands::~DescribeCommands() = default;

void DescribeCommands::openDescribe() {
    // A fresh dialog here would throw away what is being typed.
    if (describe_ && describe_->isVisible()) {
        describe_->activateWindow();
        return;
    }
    describe_ = std::make_unique<DescribeDialog>(state_);
    describe_->load();
    describe_->show();
    // Typing goes to the new window at once, also where no window manager
    // hands it the keyboard.
    describe_->activateWindow();
}

void DescribeCommands::openSearch() {
    if (search_ && search_->isVisible()) {
        search_->activateWindow();
        return;
    }
    search_ = std::make_unique<SearchWindow>(state_);
    search_->load();
    search_->show();
    search_->activateWindow();
}

} // namespace kelvaro
