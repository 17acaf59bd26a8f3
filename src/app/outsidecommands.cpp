#include "app/outsidecommands.h"

#include "app/externalprograms.h"
#include "app/frmcontrols.h"
#include "app/helpwindow.h"
#include "app/module1.h"
#include "platform/listbox.h"

#include <QAction>

namespace kelvaro {
namespace {

void image_edit_click(Module1& m) {
    if (m.opt_editor.isEmpty()) {
        m.platform.messages->show(
            m.messageParent(),
            QStringLiteral("No Default Editor found. Please go into Options and set one."));
        return;
    }
    // The picture's path always holds the selected folder entry, "." included;
    // the file itself is not looked at first.
    startProgram(m, m.opt_editor, {m.main->folderText() + m.main->filelist->text()});
}

void startCompanionTool(Module1& m, const char* tool) {
    auto& window = *m.main;
    if (window.dirlist->selectedItems().isEmpty() && window.dirlist->listCount() > 0)
        window.dirlist->setListIndex(0);
    startProgram(m, m.toolFile(QString::fromLatin1(tool)), {window.currentFolder()});
}

void help_manual_click(Module1& m) {
    auto* help = m.main->findChild<HelpWindow*>(QStringLiteral("helpwindow"));
    if (!help)
        help = new HelpWindow(m.main);
    help->showManual(m.toolFile(QStringLiteral("kelvaro.html")));
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace

void connectOutsideCommands(Module1& module) {
    auto& window = *module.main;
    QObject::connect(window.image_edit, &QAction::triggered, &window,
                     [&module] { image_edit_click(module); });
    QObject::connect(window.file_html, &QAction::triggered, &window,
                     [&module] { startCompanionTool(module, "kv_html"); });
    QObject::connect(window.file_thumbnails, &QAction::triggered, &window,
                     [&module] { startCompanionTool(module, "kv_thumb"); });
    QObject::connect(window.help_manual, &QAction::triggered, &window,
                     [&module] { help_manual_click(module); });
}

} // namespace kelvaro
