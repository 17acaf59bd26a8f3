#pragma once
// The main window's file commands: Image › Rename and Delete, File › Print.

#include <QObject>
#include <memory>

namespace kelvaro {

class RenameDialog;
class AppState;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // Connects the menu items of the state's main window; owned by that window.
    explicit FileCommands(AppState& state);
    ~FileCommands() override;

    void image_rename_click();
    void image_delete_click();
    void file_print_click();

    // The rename dialog while it is open (or last closed), else null.
    RenameDialog* renameDialog() const { return rename_.get(); }

private:
    void print();
    // Without a printer: the same page into a PDF file the user names.
    void printToPdf();

    AppState& state_;
    std::unique_ptr<RenameDialog> rename_;
};

void connectFileCommands(AppState& state);

} // namespace kelvaro
