#pragma once
// The search window: finds the pictures whose keywords hold one search word, or
// two joined by "and", "or" or "not", lists them as they are found, and shows
// the one picked in the image window. It stands in the main window's place while
// it is open. Its result lists, their selection handler, info label, timer and
// Slide Show item are also what the search-result slide show works with.

#include "platform/busycursor.h"
#include "ui/playlist.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kelvaro {

class AppState;
struct PictureFile;
class BackgroundSearch;
class Label;
class ListBox;
class ListReadAhead;
struct FoundHits;

class SearchWindow : public QMainWindow, public Playlist {
    Q_OBJECT
public:
    explicit SearchWindow(AppState& state);
    ~SearchWindow() override;

    // The hits as the search show plays them.
    int entryCount() const override;
    int pickedEntry() const override;
    QString entryText(int entry) const override;
    void pickEntry(int entry) override;

    static constexpr int kClientWidth = 209;
    static constexpr int kClientHeight = 373;

    // The window's `Load`: skin, takes the main window's place.
    void load();

    // The controls the slide show and the tests work with. Each keeps the object
    // name skins and accessibility tools know it by (in brackets).
    QLineEdit& firstWordBox() { return *firstWordBox_; }   // (txtsearch1)
    QComboBox& joinBox() { return *joinBox_; }             // "and", "or" or "not" (ddoper1)
    QLineEdit& secondWordBox() { return *secondWordBox_; } // (txtsearch2)
    QPushButton& goButton() { return *goButton_; }         // (Command1)
    // The file names of the hits, in the order found (listname), and their
    // folder texts at the same positions, never seen (listpath).
    ListBox& hitList() { return *hitList_; }
    ListBox& hitFolders() { return *hitFolders_; }
    Label& infoLabel() { return *infoLabel_; }    // the picked hit's description (txtdata)
    QTimer& slideTimer() { return *slideTimer_; } // the slide show's step (ss_timer)
    // Decodes the hit likely to be picked next while this one is shown.
    ListReadAhead& readAhead() { return *readAhead_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createMenus();
    // "go": starts the search, ending one still running.
    void onGoClicked();
    void addHits(const FoundHits& hits);
    void searchEnded();
    // Shows the picked hit in the image window and its description here.
    void onHitPicked();
    // Says why the picked hit is not shown: in a message, or during a show in the
    // info label and the full-screen view's label.
    void showFailure(const QString& text);
    void dropHit(const PictureFile& hit);
    void onSlideShowChosen();
    // Closing the full-screen view of this window's show ends it here too.
    void slideShowStopped();

    AppState& state_;
    // A hit was picked: it is the picture on screen.
    bool hitPicked_ = false;
    QPushButton* goButton_ = nullptr;
    QLineEdit* firstWordBox_ = nullptr;
    QComboBox* joinBox_ = nullptr;
    QLineEdit* secondWordBox_ = nullptr;
    ListBox* hitList_ = nullptr;
    ListBox* hitFolders_ = nullptr;
    Label* infoLabel_ = nullptr;
    QTimer* slideTimer_ = nullptr;
    std::unique_ptr<ListReadAhead> readAhead_;
    std::unique_ptr<BackgroundSearch> search_;
    // The hourglass while a search runs.
    std::optional<BusyCursor> searching_;
};

} // namespace kelvaro
