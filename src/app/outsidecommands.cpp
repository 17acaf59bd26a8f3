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

void editPicture(AppState& state) {
    // Nothing picked, nothing to edit.
    const auto& picked = state.current().file();
    if (!picked)
        return;
    if (state.options().editor.isEmpty()) {
        state.platform().messages->show(
            state.messageParent(),
            QStringLiteral("No Default Editor found. Please go into Options and set one."));
        return;
    }
    // The picture's path always holds the selected folder entry, "." included;
    // the file itself is not looked at first.
    startProgram(state, state.options().editor, {picked->path()});
}

void startCompanionTool(AppState& state, const char* tool) {
    auto& window = *state.mainWindow();
    if (window.folderList().text().isEmpty() && window.folderList().listCount() > 0)
        window.folderList().setListIndex(0);
    startProgram(state, state.toolFile(QString::fromLatin1(tool)), {window.currentFolder()});
}

// Owns the help window. It is a window of its own, not a child of the main
// window, so that it stays usable while a dialog disables the main window.
class ManualCommand : public QObject {
public:
    explicit ManualCommand(AppState& state) : QObject(state.mainWindow()), state_(state) {
        connect(&state_.mainWindow()->menuItem(MenuItem::manual), &QAction::triggered, this,
                &ManualCommand::showManual);
    }

private:
    void showManual() {
        if (!help_)
            help_ = std::make_unique<HelpWindow>();
        help_->showManual(state_.toolFile(QStringLiteral("kelvaro.html")));
        help_->show();
        help_->raise();
        help_->activateWindow();
    }

    AppState& state_;
    std::unique_ptr<HelpWindow> help_;
};

} // namespace

void connectOutsideCommands(AppState& state) {
    auto& window = *state.mainWindow();
    QObject::connect(&window.menuItem(MenuItem::edit), &QAction::triggered, &window,
                     [&state] { editPicture(state); });
    QObject::connect(&window.menuItem(MenuItem::html), &QAction::triggered, &window,
                     [&state] { startCompanionTool(state, "kv_html"); });
    QObject::connect(&window.menuItem(MenuItem::thumbnails), &QAction::triggered, &window,
                     [&state] { startCompanionTool(state, "kv_thumb"); });
    // Owned by the main window, which lives as long as the program.
    new ManualCommand(state);
}

} // namespace kelvaro
