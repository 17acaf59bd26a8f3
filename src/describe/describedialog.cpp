#include "describe/describedialog.h"

#include "describe/descriptionbox.h"
#include "describe/formbackground.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "storage/picturecaption.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/imagewindow.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"
#include "ui/version.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kelvaro {
namespace {

constexpr int kLeft = 8;
constexpr int kWidth = 333;

Label* boldLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(QString::fromLatin1(caption));
    auto font = label->font();
    font.setBold(true);
    label->setFont(font);
    setTag(*label, "text");
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* command = new QPushButton(QString::fromLatin1(caption), parent);
    command->setObjectName(QString::fromLatin1(name));
    setTag(*command, "button");
    return command;
}

} // namespace

DescribeDialog::DescribeDialog(AppState& state)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("frmdescribe"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setFixedSize(kClientWidth, kClientHeight);
    kelvaro::setBackgroundPicture(*this, builtinFormBackground(size()));

    boldLabel(this, "Label1", "Description")->setGeometry(kLeft, 6, kWidth, 17);

    descriptionBox_ = placed(new DescriptionBox(kDescriptionLength, this), "txtdescription", "form",
                             {kLeft, 24, kWidth, 60});
    descriptionBox_->setAccessibleName(QStringLiteral("Description"));

    boldLabel(this, "Label6", "Keywords (used for searching or viewing in groups)")
        ->setGeometry(kLeft, 88, kWidth, 17);

    keywordsBox_ = placed(new QLineEdit(this), "txtkeywords", "form", {kLeft, 106, kWidth, 21});
    keywordsBox_->setAccessibleName(QStringLiteral("Keywords"));

    // Beside the buttons, taking as many lines as its text needs there.
    auto* keywordsHint = named(new Label(this), "Label7", "text");
    keywordsHint->setText(
        QStringLiteral("separate keywords with spaces, use quotes to group words together."));
    keywordsHint->setWordWrap(true);
    keywordsHint->setGeometry(kLeft, 131, 180, keywordsHint->heightForWidth(180));

    auto* cancelButton = button(this, "Command3", "Cancel");
    cancelButton->setGeometry(196, 144, 69, 25);
    auto* okButton = button(this, "Command2", "OK");
    okButton->setGeometry(272, 144, 69, 25);
    okButton->setDefault(true);

    setTabOrder(descriptionBox_, keywordsBox_);
    setTabOrder(keywordsBox_, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &DescribeDialog::storeAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void DescribeDialog::load() {
    applySkin(state_, *this, QStringLiteral("formdescribe.bmp"));
    centreOnScreen(*this);
    // Answered first: the windows behind wait until it closes.
    state_.mainWindow()->setEnabled(false);
    state_.imageWindow()->setEnabled(false);

    file_ = state_.current().file().value_or(PictureFile{});
    if (const auto record =
            state_.store().load(file_.name.toStdString(), file_.folder.toStdString())) {
        descriptionBox_->setText(QString::fromStdString(record->description));
        keywordsBox_->setText(QString::fromStdString(record->keywords));
        return;
    }
    // Nothing stored yet: what a photo manager wrote for the picture (its sidecar,
    // XMP or IPTC) is offered, and kept only when the user presses OK. A caption
    // that cannot be read offers nothing.
    const auto caption = readPictureCaption(toFsPath(file_.path()));
    if (caption && caption->has_value()) {
        descriptionBox_->setText(QString::fromStdString((*caption)->description));
        keywordsBox_->setText(QString::fromStdString((*caption)->keywords));
    }
}

void DescribeDialog::storeAndClose() {
    const auto written = state_.store().write({file_.name.toStdString(), file_.folder.toStdString(),
                                               descriptionBox_->text().toStdString(),
                                               keywordsBox_->text().toStdString()});
    // The dialog stays open, with the text as typed, so that nothing is lost unseen.
    if (!written) {
        state_.platform().messages->show(this, QString::fromStdString(written.failure().message));
        return;
    }
    // The info label shows the description as stored at once, as the next pick would.
    state_.mainWindow()->infoLabel().setCaption(QString());
    state_.current().setDescription(state_.findDescription(file_.name, file_.folder));
    close();
}

void DescribeDialog::done(int result) {
    state_.mainWindow()->setEnabled(true);
    state_.imageWindow()->setEnabled(true);
    QDialog::done(result);
}

void DescribeDialog::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the dialog: nothing is bound to it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kelvaro
