#include "files/renamedialog.h"

#include "files/fileoperations.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/currentpicture.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace kelvaro {
namespace {

constexpr int kWidth = 273;
constexpr int kHeight = 57;

} // namespace

RenameDialog::RenameDialog(AppState& state)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    // Not a child of the main window: disabling that would disable this, too.
    setObjectName(QStringLiteral("frmrename"));
    setWindowTitle(QStringLiteral("ZE4: Rename Image"));
    setFixedSize(kWidth, kHeight);

    placed(new Label(this), "Label1", "text", {8, 4, 200, 17})
        ->setCaption(QStringLiteral("Rename image to:"));

    nameBox_ = placed(new QLineEdit(this), "txtrename", "form", {8, 24, 209, 21});
    nameBox_->setAccessibleName(QStringLiteral("New name"));

    auto* okButton = placed(new QPushButton(QStringLiteral("ok"), this), "Command1", "button",
                            {224, 24, 41, 21});
    okButton->setAutoDefault(false);
    okButton->setDefault(false);
    connect(okButton, &QPushButton::clicked, this, &RenameDialog::renameToTypedName);
    // A person who has typed the name confirms it with Enter as well as with "ok".
    connect(nameBox_, &QLineEdit::returnPressed, this, &RenameDialog::renameToTypedName);
    // With no Cancel button, Esc cancels as the close box does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

void RenameDialog::load() {
    applySkin(state_, *this, QStringLiteral("renameform.bmp"));
    const auto picked = state_.current().file().value_or(PictureFile{});
    folder_ = picked.plainFolder();
    oldName_ = picked.name;
    nameBox_->setText(oldName_);
    centreOnScreen(*this);
    // Answered first: the windows behind wait until it closes.
    state_.mainWindow()->setEnabled(false);
    state_.imageWindow()->setEnabled(false);
}

void RenameDialog::renameToTypedName() {
    const auto newName = nameBox_->text();
    const auto check = checkNewName(newName.toStdString());
    if (check == NameCheck::blank) {
        state_.platform().messages->show(this, QStringLiteral("A file name is required."));
        return;
    }
    if (check == NameCheck::invalid) {
        showRefusal(Failure{FileFailure::badName, {}}, newName);
        return;
    }
    // The name as typed: no blanks trimmed, no ending added or kept.
    if (newName != oldName_) {
        const auto renamed =
            renameNoReplace(toFsPath(folder_ + oldName_), toFsPath(folder_ + newName));
        if (!renamed) {
            showRefusal(renamed.failure(), newName);
            return;
        }
    }
    // A new name without a listed ending has left the list: the first entry is shown.
    state_.requestFileListRefill(folder_, newName);
    close();
}

void RenameDialog::showRefusal(const Failure& refusal, const QString& newName) {
    QString text;
    if (refusal.is(FileFailure::nameTaken)) {
        text = QStringLiteral("There is already a file named \"%1\" in this folder.  "
                              "Choose another name.")
                   .arg(newName);
    } else if (refusal.is(FileFailure::badName)) {
        text = QStringLiteral("\"%1\" cannot be used as a file name.  A name may not be \".\" "
                              "or \"..\" and may not contain \"/\".")
                   .arg(newName);
    } else if (refusal.is(FileFailure::fileNotFound)) {
        text = QStringLiteral("The file %1 no longer exists.").arg(folder_ + oldName_);
    } else {
        text = QStringLiteral("The file %1 could not be renamed: %2.")
                   .arg(folder_ + oldName_, QString::fromStdString(refusal.message));
    }
    state_.platform().messages->show(this, text);
}

void RenameDialog::closeEvent(QCloseEvent* event) {
    state_.mainWindow()->setEnabled(true);
    state_.imageWindow()->setEnabled(true);
    event->accept();
}

} // namespace kelvaro
