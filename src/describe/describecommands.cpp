#include "describe/describecommands.h"

#include "describe/describedialog.h"
#include "describe/searchwindow.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <memory>

namespace kelvaro {
namespace {

// Owns the two windows. They are windows of their own, not children of the main
// window, so that disabling the main window behind them leaves them enabled. Each
// opening makes the window afresh, as its `Load` expects; the one closed before
// is dropped then, never while one of its own handlers runs.
class DescribeCommands : public QObject {
public:
    explicit DescribeCommands(AppState& state) : QObject(state.mainWindow()), state_(state) {
        connect(&state_, &AppState::describeRequested, this, &DescribeCommands::openDescribe);
        connect(&state_.mainWindow()->menuItem(MenuItem::search), &QAction::triggered, this,
                &DescribeCommands::openSearch);
    }

private:
    void openDescribe() {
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

    void openSearch() {
        if (search_ && search_->isVisible()) {
            search_->activateWindow();
            return;
        }
        search_ = std::make_unique<SearchWindow>(state_);
        search_->load();
        search_->show();
        search_->activateWindow();
    }

    AppState& state_;
    std::unique_ptr<DescribeDialog> describe_;
    std::unique_ptr<SearchWindow> search_;
};

} // namespace

void connectDescribeCommands(AppState& state) {
    // Owned by the main window, which lives as long as the program.
    new DescribeCommands(state);
}

} // namespace kelvaro
