#pragma once
// The options dialog and the password prompt: the main window's Options item and
// the prompt a picture for mature viewers asks for.

#include <QObject>
#include <QPointer>

namespace kelvaro {

class AppState;
class OptionsDialog;
class PasswordPrompt;
enum class PasswordMode;

// Keeps the open dialogs. They are windows of their own (disabling the main
// window must not disable them), so this child of the main window ends them
// when the main window goes.
class OptionsWindows final : public QObject {
public:
    explicit OptionsWindows(AppState& state);
    ~OptionsWindows() override;

    // File > Options: through the prompt while a password is set.
    void onOptionsChosen();
    void showOptions();
    // The password asked before a picture for mature viewers is fetched.
    void askMaturePassword();

private:
    // One prompt at a time: a new request replaces an open prompt.
    void showPrompt(PasswordMode mode);

    AppState& state_;
    QPointer<OptionsDialog> options_;
    QPointer<PasswordPrompt> prompt_;
};

} // namespace kelvaro
