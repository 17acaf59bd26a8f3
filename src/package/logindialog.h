#pragma once
// The login dialog: asks for the user name and password of a package whose
// pictures sit behind a secured web site; given both, it keeps them as the
// package's login and asks for the selected picture again. The login is held in
// memory only.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kelvaro {

class AppState;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(AppState& state, QWidget* parent);

    static constexpr const char* kCaption = "ZE4: Login";

    // Shows the dialog in the centre of the screen; it is empty each time it
    // opens (closing it forgets what was typed).
    void ask();

signals:
    // OK with both boxes filled: the login is set; fetch the picture with it.
    void loginGiven();

protected:
    // However it is closed, the typed login is not kept in the dialog.
    void hideEvent(QHideEvent* event) override;

private:
    void onOkClicked();

    AppState& state_;
    // Each keeps the object name skins and accessibility tools know it by.
    QLineEdit* userNameBox_ = nullptr; // (txtUserName)
    QLineEdit* passwordBox_ = nullptr; // (txtPassword)
    QPushButton* okButton_ = nullptr;  // (cmdOK)
};

} // namespace kelvaro
