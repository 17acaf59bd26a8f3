#pragma once
// The password prompt: asks for the user's password before the options dialog
// opens, or before a package picture marked for mature viewers is fetched.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvaro {

class AppState;

enum class PasswordMode {
    options, // guards the options dialog
    mature,  // guards a mature picture of the open package
};

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    // The mode is the opener's: a prompt opened for a package picture never
    // turns into one for the options.
    PasswordPrompt(AppState& state, PasswordMode mode);

    static constexpr const char* kCaption = "ZE4: Enter Password";

    PasswordMode mode() const { return mode_; }

    // `Load`: skin, description by mode, centred on the screen.
    void load();

signals:
    // The right password was given in the options mode.
    void optionsGranted();

private:
    // "go": checks the typed password and opens what it guards.
    void onGoClicked();

    AppState& state_;
    const PasswordMode mode_;
    // Each keeps the object name skins and accessibility tools know it by.
    QLabel* descriptionLabel_ = nullptr; // what the password is asked for (passdescription)
    QLineEdit* passwordBox_ = nullptr;   // (txtpassword)
    QPushButton* goButton_ = nullptr;    // (Command1)
};

} // namespace kelvaro
