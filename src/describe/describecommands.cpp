#include "describe/describecommands.h"

#include "describe/frmdescribe.h"
#include "describe/frmsearch.h"
#include "ui/frmcontrols.h"
#include "ui/module1.h"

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
    explicit DescribeCommands(Module1& module) : QObject(module.main), m_(module) {
        m_.hooks.openDescribeDialog = [this] { openDescribe(); };
        connect(m_.main->image_search, &QAction::triggered, this, &DescribeCommands::openSearch);
        m_.hooks.stopSearchSlideShow = [this] {
            if (search_)
                search_->slideShowStopped();
        };
    }

private:
    void openDescribe() {
        if (describe_ && describe_->isVisible()) {
            describe_->activateWindow();
            return;
        }
        describe_ = std::make_unique<frmdescribe>(m_);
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
        search_ = std::make_unique<frmsearch>(m_);
        search_->load();
        search_->show();
        search_->activateWindow();
    }

    Module1& m_;
    std::unique_ptr<frmdescribe> describe_;
    std::unique_ptr<frmsearch> search_;
};

} // namespace

void connectDescribeCommands(Module1& module) {
    // Owned by the main window, which lives as long as the program.
    new DescribeCommands(module);
}

} // namespace kelvaro
