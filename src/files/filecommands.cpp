#include "files/filecommands.h"

#include "app/frmcontrols.h"
#include "app/module1.h"
#include "browse/folderbrowser.h"
#include "browse/imageform.h"
#include "files/fileoperations.h"
#include "files/frmrename.h"
#include "files/printlayout.h"
#include "platform/busycursor.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "storage/failures.h"

#include <QAction>
#include <QPaintDevice>
#include <QPainter>

namespace kelvaro {
FileCommands::FileCommands(Module1& module) : QObject(module.main), m_(module) {
    auto& window = *m_.main;
    connect(window.image_rename, &QAction::triggered, this, &FileCommands::image_rename_click);
    connect(window.image_delete, &QAction::triggered, this, &FileCommands::image_delete_click);
    connect(window.file_print, &QAction::triggered, this, &FileCommands::file_print_click);
}

FileCommands::~FileCommands() = default;

void FileCommands::image_rename_click() {
    if (m_.main->filelist->text().isEmpty())
        return;
    if (rename_ && rename_->isVisible()) {
        rename_->raise();
        return;
    }
    // The dialog of an earlier rename is closed and has left its handlers.
    rename_ = std::make_unique<frmrename>(m_);
    rename_->load();
    rename_->show();
    m_.main->setEnabled(false);
    m_.image->setEnabled(false);
}

void FileCommands::image_delete_click() {
    auto& list = *m_.main->filelist;
    const auto entry = list.text();
    if (entry.isEmpty())
        return;
    const auto folder = m_.main->currentFolder();
    const auto answer = m_.platform.messages->show(
        m_.main,
        QStringLiteral("Are you sure you wish to delete ") + folder + entry + QLatin1Char('?'),
        Buttons::yesNoDefaultNo);
    if (answer != Answer::yes)
        return;
    const int index = list.listIndex();
    const auto remembered = index > 0 ? list.list(index - 1) : QString();

    const auto deleted = deleteFile(toFsPath(folder + entry));
    if (!deleted) {
        const int number = deleted.failure().number;
        m_.platform.messages->show(
            m_.main,
            number == failure::readOnly
                ? QStringLiteral("This image is read-only.  Change attributes and try again.")
                : QStringLiteral("error %1 in image_delete_click ").arg(number));
        return;
    }
    m_.main->browser().refillFileList(folder, remembered);
}

void FileCommands::file_print_click() {
    const auto entry = m_.main->filelist->text();
    if (entry.isEmpty() || entry == kNoneEntry) {
        m_.main->txtdata->setCaption(QStringLiteral("You must select an image first."));
        return;
    }
    if (!m_.platform.printer->available()) {
        m_.platform.messages->show(
            m_.main, QStringLiteral("No printer is installed.  Set up a printer and try again."));
        return;
    }
    print();
}

void FileCommands::print() {
    const auto picture = m_.image->picture();
    Status printed = succeeded();
    {
        m_.main->txtdata->setCaption(QStringLiteral("printing..."));
        m_.main->txtdata->refresh();
        const BusyCursor busy;
        printed = m_.platform.printer->printPage([&picture](QPainter& painter) {
            const auto* device = painter.device();
            painter.drawPixmap(
                printedPictureArea(picture.size(), device->logicalDpiX(), device->logicalDpiY()),
                picture, QRectF(picture.rect()));
        });
    }
    if (printed) {
        m_.main->txtdata->setCaption(QStringLiteral("print complete."));
        return;
    }
    m_.main->txtdata->setCaption(QStringLiteral("print failed."));
    m_.platform.messages->show(m_.main,
                               QStringLiteral("The picture could not be printed: %1.")
                                   .arg(QString::fromStdString(printed.failure().message)));
}

void connectFileCommands(Module1& module) {
    new FileCommands(module);
}

} // namespace kelvaro
