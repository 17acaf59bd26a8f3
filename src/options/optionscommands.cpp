#include "options/optionscommands.h"

#include "core/passwordhash.h"
#include "options/optionsdialog.h"
#include "options/passwordprompt.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QPointer>

namespace kelvaro {
namespace {

// Keeps the open dialogs. They are windows of their own (disabling the main
// window must not disable them), so this child of the main window ends them
// when the main window goes.
class OptionsWindows final : public QObject {
public:
    explicit OptionsWindows(AppState& state) : QObject(state.mainWindow()), state_(state) {
        // A mature picture's prompt belongs to the package open when it was asked
        // for: answered after another pick it would pass that one's pictures.
        connect(&state.mainWindow()->fileList(), &ListBox::click, this, [this] {
            if (prompt_ && prompt_->mode() == PasswordMode::mature)
                prompt_->close();
        });
    }
    ~OptionsWindows() override {
        delete options_.data();
        delete prompt_.data();
    }

    // File > Options: through the prompt while a password is set.
    void onOptionsChosen() {
        // Another copy of the program may have set a password since.
        if (!options_)
            state_.reloadOptions();
        if (isPasswordSet(state_.options().password)) {
            showPrompt(PasswordMode::options);
        } else {
            showOptions();
        }
    }

    void showOptions() {
        if (options_) {
            options_->raise();
        } else {
            options_ = new OptionsDialog(state_);
            options_->load();
            options_->show();
        }
        options_->activateWindow();
    }

    // One prompt at a time: a new request replaces an open prompt.
    void showPrompt(PasswordMode mode) {
        if (prompt_)
            prompt_->close();
        prompt_ = new PasswordPrompt(state_, mode);
        connect(prompt_, &PasswordPrompt::optionsGranted, this, &OptionsWindows::showOptions);
        prompt_->load();
        prompt_->show();
        prompt_->activateWindow();
    }

private:
    AppState& state_;
    QPointer<OptionsDialog> options_;
    QPointer<PasswordPrompt> prompt_;
};

} // namespace

void connectOptionsCommands(AppState& state) {
    auto* windows = new OptionsWindows(state);
    QObject::connect(&state.mainWindow()->menuItem(MenuItem::options), &QAction::triggered, windows,
                     &OptionsWindows::onOptionsChosen);
    QObject::connect(&state, &AppState::passwordPromptRequested, windows,
                     [windows] { windows->showPrompt(PasswordMode::mature); });
}

} // namespace kelvaro
