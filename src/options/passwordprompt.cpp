/*
 * Asks for the password and, once it verifies against the stored one, opens what the mode guards.
 * The constructor builds the controls; load() has to follow before the dialog is shown, because
 * the skin, the description and the position are set only there. In the options mode success is a
 * signal for the opener to act on, in the mature mode a flag in the shared AppState followed by a
 * new request for the picture.
 */
#include "options/passwordprompt.h"

#include "core/passwordhash.h"
#include "platform/busycursor.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvaro {
namespace {

constexpr int kClientWidth = 260;
constexpr int kClientHeight = 104;

} // namespace

PasswordPrompt::PasswordPrompt(AppState& state, PasswordMode mode)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state), mode_(mode) {
    setObjectName(QStringLiteral("frmpassword"));
    // There is no parent to delete the dialog, so closing it does; it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(kClientWidth, kClientHeight);

    descriptionLabel_ = placed(new QLabel(this), "passdescription", "text", QRect(8, 6, 244, 34));
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placed(new QLabel(QStringLiteral("Password:"), this), "Label1", "text", QRect(8, 48, 64, 17));
    passwordBox_ = placed(new QLineEdit(this), "txtpassword", "form", QRect(76, 45, 176, 22));
    passwordBox_->setAccessibleName(QStringLiteral("Password"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    goButton_ = placed(new QPushButton(QStringLiteral("go"), this), "Command1", "button",
                       QRect(180, 74, 72, 24));
    goButton_->setDefault(true);
    connect(goButton_, &QPushButton::clicked, this, &PasswordPrompt::onGoClicked);
}

void PasswordPrompt::load() {
    applySkin(state_, *this, QStringLiteral("passwordform.bmp"));
    descriptionLabel_->setText(
        mode_ == PasswordMode::options
            ? QStringLiteral("A password is required to view the options.")
            : QStringLiteral(
                  "This image has been marked for mature audiences. Please enter a password."));
    centreOnScreen(*this);
}

void PasswordPrompt::onGoClicked() {
    // The stored form is slow to check on purpose.
    const auto checked = [&] {
        // Lives only inside the lambda, so the hourglass is gone before the message below opens.
        const BusyCursor busy;
        return verifyPassword(passwordBox_->text(), state_.options().password);
    }();
    if (!checked) {
        state_.platform().messages->show(
            this, QStringLiteral("The password is incorrect. Please try again."));
        return;
    }
    if (mode_ == PasswordMode::options) {
        emit optionsGranted();
        close();
        return;
    }
    // Set before the picture is requested again, so that the mature gate finds the permission
    // already given.
    state_.setMatureAllowed(true);
    state_.requestPackagePicture();
    close();
}

} // namespace kelvaro
