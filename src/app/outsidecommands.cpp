#include "app/outsidecommands.h"

#include "app/helpwindow.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/externalprograms.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <memory>

namespace kelvaro {
namespace {

void image_edit_click(AppState& m) {
    // Nothing picked, nothing to edit.
    const auto& picked = m.current().file();
    if (!picked)
        return;
    if (m.options().editor.isEmpty()) {
        m.platform().messages->show(
            m.messageParent(),
            QStringLiteral("No Default Editor found. Please go into Options and set one."));
        return;
    }
    // The picture's path always holds the selected folder entry, "." included;
    // the file itself is not looked at first.
    startProgram(m, m.options().editor, {picked->path()});
}

void startCompanionTool(AppState& m, const char* tool) {
    auto& window = *m.main();
    if (window.folderList().text().isEmpty() && window.folderList().listCount() > 0)
        window.folderList().setListIndex(0);
    startProgram(m, m.toolFile(QString::fromLatin1(tool)), {window.currentFolder()});
}

// Owns the help window. It is a window of its own, not a child of the main
// window, so that it stays usable while a dialog disables the main window.
class ManualCommand : public QObject {
public:
    explicit ManualCommand(AppState& module) : QObject(module.main()), m_(module) {
        connect(&m_.main()->menuItem(MenuItem::manual), &QAction::triggered, this,
                &ManualCommand::help_manual_click);
    }

private:
    void help_manual_click() {
        if (!help_)
            help_ = std::make_unique<HelpWindow>();
        help_->showManual(m_.toolFile(QStringLiteral("kelvaro.html")));
        help_->show();
        help_->raise();
        help_->activateWindow();
    }

    AppState& m_;
    std::unique_ptr<HelpWindow> help_;
};

} // namespace

void connectOutsideCommands(AppState& module) {
    auto& window = *module.main();
    QObject::connect(&window.menuItem(MenuItem::edit), &QAction::triggered, &window,
                     [&module] { image_edit_click(module); });
    QObject::connect(&window.menuItem(MenuItem::html), &QAction::triggered, &window,
                     [&module] { startCompanionTool(module, "kv_html"); });
    QObject::connect(&window.menuItem(MenuItem::thumbnails), &QAction::triggered, &window,
                     [&module] { startCompanionTool(module, "kv_thumb"); });
    // Owned by the main window, which lives as long as the program.
    new ManualCommand(module);
}

} // namespace kelvaro
