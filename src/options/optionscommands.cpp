#include "options/optionscommands.h"

#include "core/passwordhash.h"
#include "options/optionsdialog.h"
#include "options/passwordprompt.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"

#include <QAction>

namespace kelvaro {

OptionsWindows::OptionsWindows(AppState& state) : QObject(state.mainWindow()), state_(state) {
    // A mature picture's prompt belongs to the package open when it was asked
    // for: answered after another pick it would pass that one's pictures.
    connect(&state.mainWindow()->fileList(), &ListBox::click, this, [this] {
        if (prompt_ && prompt_->mode() == PasswordMode::mature)
            prompt_->close();
    });
    connect(&state.mainWindow()->menuItem(MenuItem::options), &QAction::triggered, this,
            &OptionsWindows::onOptionsChosen);
}

OptionsWindows::~OptionsWindows() {
    delete options_.data();
    delete prompt_.data();
}

void OptionsWindows::onOptionsChosen() {
    // Another copy of the program may have set a password since.
    if (!options_)
        state_.reloadOptions();
    if (isPasswordSet(state_.options().password)) {
        showPrompt(PasswordMode::options);
    } else {
        showOptions();
    }
}

void OptionsWindows::showOptions() {
    if (options_) {
        options_->raise();
    } else {
        options_ = new OptionsDialog(state_);
        options_->load();
        options_->show();
    }
    options_->activateWindow();
}

void OptionsWindows::askMaturePassword() {
    showPrompt(PasswordMode::mature);
}

void OptionsWindows::showPrompt(PasswordMode mode) {
    if (prompt_)
        prompt_->close();
    prompt_ = new PasswordPrompt(state_, mode);
    connect(prompt_, &PasswordPrompt::optionsGranted, this, &OptionsWindows::showOptions);
    prompt_->load();
    prompt_->show();
    prompt_->activateWindow();
}

} // namespace kelvaro
