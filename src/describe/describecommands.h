#pragma once
// The describe dialog (Enter or a click on the main window's info label) and the
// search window (the main window's Image menu item "Search").

#include <QObject>
#include <memory>

namespace kelvaro {

class AppState;
class DescribeDialog;
class SearchWindow;

// Owns the two windows. They are windows of their own, not children of the main
// window, so that disabling the main window behind them leaves them enabled. Each
// opening makes the window afresh, as its `load` expects; the one closed before
// is dropped then, never while one of its own handlers runs.
class DescribeCommands : public QObject {
public:
    // A child of the main window, which lives as long as the program.
    explicit DescribeCommands(AppState& state);
    ~DescribeCommands() override;

    // The picked picture's describe dialog.
    void openDescribe();
    void openSearch();

private:
    AppState& state_;
    std::unique_ptr<DescribeDialog> describe_;
    std::unique_ptr<SearchWindow> search_;
};

} // namespace kelvaro
