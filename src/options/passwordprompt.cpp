#include "options/passwordprompt.h"

#include "core/passwordhash.h"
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

constexpr int kClientWidth = 260;
constexpr int kClientHeight = 104;

} // namespace

PasswordPrompt::PasswordPrompt(AppState& module, PasswordMode mode)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_(module), mode_(mode) {
    setObjectName(QStringLiteral("frmpassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(kClientWidth, kClientHeight);

    passdescription = placed(new QLabel(this), "passdescription", "text", QRect(8, 6, 244, 34));
    passdescription->setWordWrap(true);
    passdescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = placed(new QLabel(QStringLiteral("Password:"), this), "Label1", "text",
                    QRect(8, 48, 64, 17));
    txtpassword = placed(new QLineEdit(this), "txtpassword", "form", QRect(76, 45, 176, 22));
    txtpassword->setAccessibleName(QStringLiteral("Password"));
    txtpassword->setEchoMode(QLineEdit::Password);
    Command1 = placed(new QPushButton(QStringLiteral("go"), this), "Command1", "button",
                      QRect(180, 74, 72, 24));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &PasswordPrompt::Command1_click);
}

void PasswordPrompt::load() {
    applySkin(m_, *this, QStringLiteral("passwordform.bmp"));
    passdescription->setText(
        mode_ == PasswordMode::options
            ? QStringLiteral("A password is required to view the options.")
            : QStringLiteral(
                  "This image has been marked for mature audiences. Please enter a password."));
    centreOnScreen(*this);
}

void PasswordPrompt::Command1_click() {
    // The stored form is slow to check on purpose.
    const auto checked = [&] {
        const BusyCursor busy;
        return verifyPassword(txtpassword->text(), m_.options().password);
    }();
    if (!checked) {
        m_.platform().messages->show(
            this, QStringLiteral("The password is incorrect. Please try again."));
        return;
    }
    if (mode_ == PasswordMode::options) {
        emit optionsGranted();
        m_.setPasswordForOptions(false);
        close();
        return;
    }
    m_.setMatureOk(true);
    // The prompt closes before the fetch: the fetch waits in an event loop of
    // its own, and the prompt must not be deleted under it.
    AppState& module = m_;
    close();
    const auto fetched = module.loadkvf(module.main()->selectedFilePath());
    if (!fetched)
        module.platform().messages->show(
            module.messageParent(),
            QStringLiteral("error %1 in loadkvf").arg(fetched.failure().number));
}

} // namespace kelvaro
