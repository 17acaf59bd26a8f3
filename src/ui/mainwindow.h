#pragma once
// The main window: a narrow, fixed window with the drive list, path label, folder
// list, file list, package list and info label, and the program's menus. The
// lists' handlers (browse/) and each menu item's action are connected by the
// feature that owns them.

#include "ui/startplace.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstddef>

class QAction;
class QComboBox;

namespace kelvaro {

class Label;
class ListBox;
class AppState;

// The file list's only entry when a folder holds no picture or package.
inline const QString kNoneEntry = QStringLiteral("[none]");

// The items of the main window's menus, as a person reads them there.
enum class MenuItem {
    // File
    createPackage,      // Create .KVF
    savePackagePicture, // save image from .KVF
    thumbnails,         // view Thumbnails, shown only when the kv_thumb tool is there
    html,               // Create HTML, shown only when the kv_html tool is there
    options,
    print,
    exit,
    // Image
    rename,
    remove, // Delete
    edit,
    describe, // Describe…, as a click on the info label
    search,
    slideShow,
    allTypes, // Show all picture types, a check item
    // Help
    manual,
    about,
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& state);
    ~MainWindow() override;

    static constexpr int kClientWidth = kMainWindowClientWidth;
    static constexpr int kClientHeight = kMainWindowClientHeight;

    // The controls features drive. Each keeps the object name skins, messages and
    // accessibility tools know it by (in brackets).
    QComboBox& driveList() { return *driveList_; } // (Drive1)
    const QComboBox& driveList() const { return *driveList_; }
    Label& pathLabel() { return *pathLabel_; } // the folder shown (filepath)
    const Label& pathLabel() const { return *pathLabel_; }
    ListBox& folderList() { return *folderList_; } // (dirlist)
    const ListBox& folderList() const { return *folderList_; }
    ListBox& fileList() { return *fileList_; } // pictures and packages (filelist)
    const ListBox& fileList() const { return *fileList_; }
    ListBox& packageList() { return *packageList_; } // the open package's pictures (kvflist)
    const ListBox& packageList() const { return *packageList_; }
    Label& infoLabel() { return *infoLabel_; } // descriptions and notes (txtdata)
    const Label& infoLabel() const { return *infoLabel_; }
    QTimer& slideTimer() { return *slideTimer_; } // the slide show's step (ss_timer)
    // A menu item; its object name is the one the menus have always had.
    QAction& menuItem(MenuItem item) { return *menuItems_[std::size_t(item)]; }

    // While a package is open its pictures list shows, and slide show and edit,
    // which work on the folder's files, are off.
    void showPackageList(bool shown);

    // The window's background picture (the built-in one or the skin's).
    void setBackgroundPicture(const QPixmap& picture);

    // The folder text: path label, selected folder entry, "/". The folder whose
    // files the file list shows, as the description store keys it.
    QString folderText() const;
    // The same, except that with "." or ".." selected it is the path label alone.
    QString currentFolder() const;
    // The file list's entry as a path: the folder text followed by the entry (the
    // open package while one is listed).
    QString selectedFilePath() const;

    // The main window's `Load`, run once before it is first shown.
    void load();

signals:
    // The user asked to end the program (e&Xit or the close box).
    void exitRequested();
    // A file or folder of this computer was dropped onto the window.
    void pathDropped(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    // When a dialog that disabled the window closes, the keyboard focus goes back
    // to the control that had it (the file list after describe, rename, delete),
    // never to the first control, where the next arrow key would change the drive.
    // Minimising the window hides the image window until it is restored.
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createMenus();

    AppState& state_;
    QPointer<QWidget> lastFocus_;
    QComboBox* driveList_ = nullptr;
    Label* pathLabel_ = nullptr;
    ListBox* folderList_ = nullptr;
    ListBox* fileList_ = nullptr;
    ListBox* packageList_ = nullptr;
    Label* infoLabel_ = nullptr;
    QTimer* slideTimer_ = nullptr;
    std::array<QAction*, std::size_t(MenuItem::about) + 1> menuItems_{};
};

} // namespace kelvaro
