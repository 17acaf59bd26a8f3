#include "package/logindialog.h"

#include "package/loadkvf.h"
#include "platform/busycursor.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvaro {
namespace {

constexpr int kClientWidth = 288;
constexpr int kClientHeight = 148;

} // namespace

LoginDialog::LoginDialog(AppState& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_(module) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = placed(new QLabel(QStringLiteral("This .KVF file contains images that are behind a "
                                              "secured web site, and requires a login."),
                               this),
                    "Label1", "text", QRect(8, 6, 272, 34));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLabels[0] = placed(new QLabel(QStringLiteral("User Name"), this), "lblLabels", "text",
                          QRect(8, 51, 72, 17));
    lblLabels[1] = placed(new QLabel(QStringLiteral("Password"), this), "lblLabels", "text",
                          QRect(8, 83, 72, 17));
    txtUserName = placed(new QLineEdit(this), "txtUserName", "form", QRect(88, 48, 192, 22));
    txtPassword = placed(new QLineEdit(this), "txtPassword", "form", QRect(88, 80, 192, 22));
    txtUserName->setAccessibleName(QStringLiteral("User name"));
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = placed(new QPushButton(QStringLiteral("OK"), this), "cmdOK", "button",
                   QRect(128, 116, 72, 24));
    cmdOK->setDefault(true);
    cmdCancel = placed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", "button",
                       QRect(208, 116, 72, 24));
    connect(cmdOK, &QPushButton::clicked, this, &LoginDialog::cmdOK_click);
    // Esc rejects the dialog too; both only close it.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    applySkin(m_, *this, QStringLiteral("formlogin.bmp"));
}

void LoginDialog::ask() {
    // Asked again while open, it keeps what the user is typing.
    if (!isVisible()) {
        // A click on Cancel closed it last time, leaving Cancel the default and the
        // focus: the focus goes to the user name before showing (showing would hand
        // it to Cancel again) and OK is the default, so that Enter presses OK.
        txtUserName->setFocus();
        cmdOK->setDefault(true);
        centreOnScreen(*this);
        show();
    }
    raise();
    activateWindow();
}

void LoginDialog::cmdOK_click() {
    const BusyCursor busy;
    // The user name counts as typed, the password without its blanks.
    if (txtUserName->text().isEmpty() || txtPassword->text().trimmed().isEmpty()) {
        m_.platform().messages->show(this, QStringLiteral("User name and password are required."));
        return;
    }
    m_.setPackageLogin({txtUserName->text().trimmed(), txtPassword->text().trimmed()});
    m_.loadkvf(m_.main()->selectedFilePath());
    close();
}

void LoginDialog::hideEvent(QHideEvent* event) {
    txtUserName->clear();
    txtPassword->clear();
    QDialog::hideEvent(event);
}

} // namespace kelvaro
