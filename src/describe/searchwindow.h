#pragma once
// The search window: finds the pictures whose keywords hold one search word, or
// two joined by "and", "or" or "not", lists them, and shows the one picked in
// the image window. It stands in the main window's place while it is open. Its
// result lists, their selection handler, info label, timer and Slide Show item
// are also what the search-result slide show works with.

#include "ui/playlist.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace kelvaro {

class Label;
class ListBox;
class ListReadAhead;
class AppState;

class SearchWindow : public QMainWindow, public Playlist {
    Q_OBJECT
public:
    explicit SearchWindow(AppState& module);
    ~SearchWindow() override;

    // The hits as the search show plays them.
    int entryCount() const override;
    int pickedEntry() const override;
    QString entryText(int entry) const override;
    void pickEntry(int entry) override;

    static constexpr int kClientWidth = 209;
    static constexpr int kClientHeight = 373;

    Label* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* txtsearch1 = nullptr;
    QComboBox* ddoper1 = nullptr;
    QLineEdit* txtsearch2 = nullptr;
    ListBox* listname = nullptr; // file names of the hits, in the order found
    ListBox* listpath = nullptr; // their folder texts, same positions; never seen
    Label* txtdata = nullptr;
    QTimer* ss_timer = nullptr;

    QMenu* file_menu = nullptr;
    QAction* file_close = nullptr;
    QMenu* image_menu = nullptr;
    QAction* image_slideshow = nullptr;

    // The window's `Load`: skin, takes the main window's place.
    void load();

    // "go": the search.
    void Command1_click();
    // Shows the picked hit in the image window and its description here.
    void listname_click();

    // Decodes the hit likely to be picked next while this one is shown.
    ListReadAhead& readAhead() { return *readAhead_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Closing the full-screen view of this window's show ends it here too.
    void slideShowStopped();
    void createControls();
    void createMenus();
    void image_slideshow_click();
    void showFailure(int number);

    AppState& m_;
    bool searching_ = false;
    // A hit was picked: it is the picture on screen.
    bool hitPicked_ = false;
    std::unique_ptr<ListReadAhead> readAhead_;
};

} // namespace kelvaro
