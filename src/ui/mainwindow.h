#pragma once
// The main window: a narrow, fixed window with the drive list, path label, folder
// list, file list, package list and info label, and the program's menus. The
// lists' handlers (browse/) and each menu item's action are connected by the
// feature that owns them.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QAction;
class QComboBox;
class QMenu;

namespace kelvaro {

class Label;
class ListBox;
class AppState;

// The file list's only entry when a folder holds no picture or package.
inline const QString kNoneEntry = QStringLiteral("[none]");

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& module);
    ~MainWindow() override;

    static constexpr int kClientWidth = 209;
    static constexpr int kClientHeight = 373;

    // Controls.
    QComboBox* Drive1 = nullptr;
    Label* filepath = nullptr;
    ListBox* dirlist = nullptr;
    ListBox* filelist = nullptr;
    ListBox* kvflist = nullptr;
    Label* txtdata = nullptr;
    QTimer* ss_timer = nullptr;

    // Menus and their items.
    QMenu* file_menu = nullptr;
    QAction* file_createkvf = nullptr;
    QAction* file_savekvf = nullptr;
    QAction* file_thumbnails = nullptr;
    QAction* file_html = nullptr;
    QAction* file_options = nullptr;
    QAction* file_print = nullptr;
    QAction* exit_menu = nullptr;
    QMenu* image_menu = nullptr;
    QAction* image_rename = nullptr;
    QAction* image_delete = nullptr;
    QAction* image_edit = nullptr;
    QAction* image_search = nullptr;
    QAction* image_slideshow = nullptr;
    QAction* image_alltypes = nullptr;
    QMenu* menu_help = nullptr;
    QAction* help_manual = nullptr;
    QAction* help_about = nullptr;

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

    AppState& m_;
    QPointer<QWidget> lastFocus_;
};

} // namespace kelvaro
