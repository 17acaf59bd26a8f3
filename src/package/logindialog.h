#pragma once
// The login dialog: asks for the user name and password of a package whose
// pictures sit behind a secured web site, then fetches the selected picture
// with them. The login is held in memory only.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvaro {

class AppState;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(AppState& module, QWidget* parent);

    static constexpr const char* kCaption = "ZE4: Login";

    QLabel* Label1 = nullptr;
    std::array<QLabel*, 2> lblLabels{};
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the dialog in the centre of the screen; it is empty each time it
    // opens (closing it forgets what was typed).
    void ask();
    void cmdOK_click();

protected:
    // However it is closed, the typed login is not kept in the dialog.
    void hideEvent(QHideEvent* event) override;

private:
    AppState& m_;
};

} // namespace kelvaro
