#pragma once
// The main window's file commands: Image › Rename and Delete (also the file
// list's Delete key, and Shift+Delete for good), File › Print.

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

private:
    // Image › Rename: the rename dialog for the picture on screen.
    void renamePicture();
    // Image › Delete: after the user's yes, the picture's file goes to the trash,
    // and its caption sidecar with it; `forGood` deletes both without the trash.
    void deletePicture(bool forGood);
    // File › Print: the picture on a page, or into a PDF file without a printer.
    void printPicture();
    void printOnPrinter();
    // Without a printer: the same page into a PDF file the user names.
    void printToPdf();

    AppState& state_;
    std::unique_ptr<RenameDialog> rename_;
};

void connectFileCommands(AppState& state);

} // namespace kelvaro
