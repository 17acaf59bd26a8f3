#include "package/logindialog.h"

#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvaro {
namespace {

constexpr int kClientWidth = 288;
constexpr int kClientHeight = 148;

} // namespace

LoginDialog::LoginDialog(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(kClientWidth, kClientHeight);

    auto* intro = placed(new QLabel(QStringLiteral("This .KVF file contains images that are "
                                                   "behind a secured web site, and requires a "
                                                   "login."),
                                    this),
                         "Label1", "text", QRect(8, 6, 272, 34));
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placed(new QLabel(QStringLiteral("User Name"), this), "lblLabels", "text",
           QRect(8, 51, 72, 17));
    placed(new QLabel(QStringLiteral("Password"), this), "lblLabels", "text", QRect(8, 83, 72, 17));
    userNameBox_ = placed(new QLineEdit(this), "txtUserName", "form", QRect(88, 48, 192, 22));
    passwordBox_ = placed(new QLineEdit(this), "txtPassword", "form", QRect(88, 80, 192, 22));
    userNameBox_->setAccessibleName(QStringLiteral("User name"));
    passwordBox_->setAccessibleName(QStringLiteral("Password"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    okButton_ = placed(new QPushButton(QStringLiteral("OK"), this), "cmdOK", "button",
                       QRect(128, 116, 72, 24));
    okButton_->setDefault(true);
    auto* cancel = placed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", "button",
                          QRect(208, 116, 72, 24));
    connect(okButton_, &QPushButton::clicked, this, &LoginDialog::onOkClicked);
    // Esc rejects the dialog too; both only close it.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    applySkin(state_, *this, QStringLiteral("formlogin.bmp"));
}

void LoginDialog::ask() {
    // Asked again while open, it keeps what the user is typing.
    if (!isVisible()) {
        // A click on Cancel closed it last time, leaving Cancel the default and the
        // focus: the focus goes to the user name before showing (showing would hand
        // it to Cancel again) and OK is the default, so that Enter presses OK.
        userNameBox_->setFocus();
        okButton_->setDefault(true);
        centreOnScreen(*this);
        show();
    }
    raise();
    activateWindow();
}

void LoginDialog::onOkClicked() {
    // The user name counts as typed, the password without its blanks.
    if (userNameBox_->text().isEmpty() || passwordBox_->text().trimmed().isEmpty()) {
        state_.platform().messages->show(this,
                                         QStringLiteral("User name and password are required."));
        return;
    }
    state_.setPackageLogin({userNameBox_->text().trimmed(), passwordBox_->text().trimmed()});
    emit loginGiven();
    close();
}

void LoginDialog::hideEvent(QHideEvent* event) {
    userNameBox_->clear();
    passwordBox_->clear();
    QDialog::hideEvent(event);
}

} // namespace kelvaro
