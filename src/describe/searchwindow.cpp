/*
 * Searches the stored keywords for one or two words and lets the user browse the pictures found.
 * "go" starts a background search whose batches of hits fill two parallel lists, the visible one
 * with file names and a hidden one with their folders. Picking a row joins the two into a path,
 * makes it the current picture and has the read-ahead show it, after which the info label gets the
 * description. Loading hides the main window and closing brings it back, so the two belong
 * together. While its slide show runs, the window refuses to close and reports failures without a
 * message box.
 */
#include "describe/searchwindow.h"

#include "describe/backgroundsearch.h"
#include "describe/formbackground.h"
#include "describe/keywordsearch.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "storage/failures.h"
#include "ui/appstate.h"
#include "ui/controls.h"
#include "ui/currentpicture.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/listreadahead.h"
#include "ui/mainwindow.h"
#include "ui/picturefailure.h"
#include "ui/skin.h"
#include "ui/version.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace kelvaro {
namespace {

constexpr int kLeft = 8;
constexpr int kWidth = 193;

QString lowerCased(const QString& text) {
    return QString::fromStdString(lowercase(text.toStdString()));
}

} // namespace

SearchWindow::SearchWindow(AppState& state)
    : state_(state), search_(std::make_unique<BackgroundSearch>()) {
    setObjectName(QStringLiteral("frmsearch"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    createMenus();
    // The window takes its size from the fixed client area and the menu bar, and the user cannot
    // change it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The read-ahead asks for paths by row and for the state of this window's show. Folder and
    // name are joined with nothing between, so the folder must end in its own separator.
    readAhead_ = std::make_unique<ListReadAhead>(
        state_, *hitList_, [this](int row) { return hitFolders_->list(row) + hitList_->list(row); },
        [this] { return state_.slideshowOn(SlideShowKind::search); });
    connect(search_.get(), &BackgroundSearch::hitsFound, this, &SearchWindow::addHits);
    connect(search_.get(), &BackgroundSearch::finished, this, &SearchWindow::searchEnded);
    // Closing the full-screen view ends this window's show.
    connect(&state_, &AppState::slideshowChanged, this, [this](SlideShowKind kind, bool on) {
        if (kind == SlideShowKind::search && !on)
            slideShowStopped();
    });
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    kelvaro::setBackgroundPicture(*client, builtinFormBackground(client->size()));

    auto* title = placed(new Label(client), "Label1", "text", {kLeft, 6, kWidth, 17});
    title->setText(QStringLiteral("Search database for Images:"));
    title->setAlignment(Qt::AlignCenter);

    goButton_ = placed(new QPushButton(QStringLiteral("go"), client), "Command1", "button",
                       {kLeft, 28, 41, 23});
    goButton_->setDefault(true);
    firstWordBox_ = placed(new QLineEdit(client), "txtsearch1", "form", {56, 29, 145, 21});
    firstWordBox_->setAccessibleName(QStringLiteral("First search word"));

    joinBox_ = placed(new QComboBox(client), "ddoper1", "form", {kLeft, 56, 57, 22});
    joinBox_->setAccessibleName(QStringLiteral("Join the words by"));
    joinBox_->addItems({QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not")});
    secondWordBox_ = placed(new QLineEdit(client), "txtsearch2", "form", {72, 56, 129, 21});
    secondWordBox_->setAccessibleName(QStringLiteral("Second search word"));

    hitList_ = placed(new ListBox(false, client), "listname", "form", {kLeft, 84, kWidth, 223});
    hitList_->setAccessibleName(QStringLiteral("Pictures found"));
    // Never seen: it only keeps the folder for the same row of the name list, so rows must be
    // added to and removed from both alike.
    hitFolders_ = placed(new ListBox(false, client), "listpath", nullptr, {kLeft, 84, kWidth, 199});
    hitFolders_->hide();

    infoLabel_ = placed(new Label(client), "txtdata", "text", {kLeft, 312, kWidth, 53});
    infoLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    infoLabel_->setWordWrap(true);
    infoLabel_->setElideMode(Qt::ElideRight);
    infoLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    slideTimer_ = new QTimer(this);
    slideTimer_->setObjectName(QStringLiteral("ss_timer"));

    setTabOrder(firstWordBox_, joinBox_);
    setTabOrder(joinBox_, secondWordBox_);
    setTabOrder(secondWordBox_, goButton_);
    setTabOrder(goButton_, hitList_);

    connect(goButton_, &QPushButton::clicked, this, &SearchWindow::onGoClicked);
    connect(hitList_, &ListBox::click, this, &SearchWindow::onHitPicked);
}

void SearchWindow::createMenus() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("&file"));
    fileMenu->setObjectName(QStringLiteral("file_menu"));
    auto* closeItem =
        addMenuItem(*fileMenu, "file_close", "&Close", QKeySequence(Qt::CTRL | Qt::Key_Q));
    auto* imageMenu = menuBar()->addMenu(QStringLiteral("&Image"));
    imageMenu->setObjectName(QStringLiteral("image_menu"));
    auto* slideShowItem = addMenuItem(*imageMenu, "image_slideshow", "&Slide Show",
                                      QKeySequence(Qt::CTRL | Qt::Key_L));

    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    connect(slideShowItem, &QAction::triggered, this, &SearchWindow::onSlideShowChosen);
}

void SearchWindow::load() {
    applySkin(state_, *centralWidget(), QStringLiteral("searchform.bmp"));
    // The main window stays disabled and hidden until closeEvent undoes both.
    state_.mainWindow()->setEnabled(false);
    state_.mainWindow()->hide();
    // The fixed size settles first: settled while the window is first shown, it
    // would make the toolkit place the content, not the frame, at the position,
    // one title bar higher than the main window under a window manager.
    adjustSize();
    move(state_.mainWindow()->pos());
    joinBox_->setCurrentIndex(0);
}

void SearchWindow::onGoClicked() {
    // A search still running gives way to this one: its hits are not wanted.
    search_->cancel();
    // A cancelled search does not report that it finished, so searchEnded will not run for it and
    // the marker is cleared by hand.
    searching_.reset();
    hitList_->clearItems();
    hitFolders_->clearItems();
    // The lists are already empty by now, so a blank first word also leaves no old hits on view.
    if (isBlank(firstWordBox_->text().toStdString())) {
        state_.platform().messages->show(this, QStringLiteral("A search word is required."));
        return;
    }
    // The boxes show the words in the form they are compared in, and the query is then built from
    // the boxes.
    firstWordBox_->setText(lowerCased(firstWordBox_->text()));
    secondWordBox_->setText(lowerCased(secondWordBox_->text()));
    const KeywordQuery query(
        firstWordBox_->text().toStdString(),
        wordJoin(joinBox_->currentText().toStdString()).value_or(WordJoin::both),
        secondWordBox_->text().toStdString());
    // Set before the search starts and held until it ends, is replaced by another "go", or the
    // window closes.
    searching_.emplace();
    search_->start(state_.store(), query);
}

int SearchWindow::entryCount() const {
    return hitList_->listCount();
}

int SearchWindow::pickedEntry() const {
    return hitList_->listIndex();
}

QString SearchWindow::entryText(int entry) const {
    return hitList_->list(entry);
}

// Runs the handler of a click itself, so that an entry picked by code is shown and described just
// as one picked by the user.
void SearchWindow::pickEntry(int entry) {
    hitList_->selectQuietly(entry);
    onHitPicked();
}

// Both lists take each batch together, so that the same position in both names
// one picture, also while the search goes on.
void SearchWindow::addHits(const FoundHits& hits) {
    hitList_->addItems(hits.names);
    hitFolders_->addItems(hits.folders);
}

void SearchWindow::searchEnded() {
    searching_.reset();
}

void SearchWindow::onHitPicked() {
    infoLabel_->setCaption(QString());
    const int index = hitList_->listIndex();
    // No row is selected, so there is no picture to show; the label has been emptied all the same.
    if (index < 0)
        return;
    const auto folder = hitFolders_->list(index);
    const auto name = hitList_->list(index);
    state_.current().choose(PictureFile{folder, name});
    // Remembered for closeEvent, which has the main window list a picture's folder only if one was
    // picked here.
    hitPicked_ = true;
    readAhead_->selected();
    // Lasts to the end of this method, which may be before a large picture has been decoded.
    const BusyCursor busy;
    // A large picture is shown, and described, once it is decoded.
    readAhead_->show(folder + name, [this, name, folder](const Status& shown) {
        // Name and folder are captured as copies, because the lists may have been refilled or the
        // selection moved by the time the picture is ready.
        if (!shown) {
            showFailure(pictureFailureText(shown.failure(), name,
                                           QStringLiteral("frmsearch_listname_click")));
            // A hit whose file went is no hit any more; a show steps on over it.
            if (shown.failure().is(FileFailure::fileNotFound) &&
                !state_.slideshowOn(SlideShowKind::search))
                dropHit(PictureFile{folder, name});
            return;
        }
        const auto description = state_.findDescription(name, folder);
        state_.current().setDescription(description);
        const auto note = shownPictureNote(state_.current());
        // A note about the picture shown takes the place of its description in the label; the
        // current picture keeps the description either way.
        infoLabel_->setCaption(note.isEmpty() ? description : note);
    });
}

void SearchWindow::showFailure(const QString& text) {
    // A running show is not held up, and no box stands over the full-screen view.
    if (state_.slideshowOn(SlideShowKind::search)) {
        infoLabel_->setCaption(text);
        if (auto* view = state_.fullScreenWindow()) {
            view->captionLabel().setCaption(text);
            view->captionLabel().show();
        }
    } else {
        state_.platform().messages->show(this, text);
    }
}

// Looks the hit up by name and folder rather than by a remembered row, since rows may have shifted
// while the picture was loading. The same row leaves both lists, which keeps them in step; a hit
// no longer listed changes nothing.
void SearchWindow::dropHit(const PictureFile& hit) {
    for (int row = 0; row < hitList_->listCount(); ++row) {
        if (hitList_->list(row) == hit.name && hitFolders_->list(row) == hit.folder) {
            hitList_->removeItem(row);
            hitFolders_->removeItem(row);
            return;
        }
    }
}

// A show started while the search runs plays the hits found so far, and those
// still coming as it gets to them.
void SearchWindow::onSlideShowChosen() {
    // The show is given this window's own timer and info label, and the search kind by which the
    // other methods here recognise it.
    state_.requestSearchSlideshow({*this, *slideTimer_, *infoLabel_, *this, SlideShowKind::search});
}

// Reached through the state's signal that the show is off. The timer stops first, so that no
// further step follows the closing caption, and the window accepts input again.
void SearchWindow::slideShowStopped() {
    slideTimer_->stop();
    infoLabel_->setCaption(QStringLiteral("slide show stopped."));
    setEnabled(true);
}

// The default mark alone works only in dialogs, and this is a main window, so Enter is handled
// here. The keypad flag is masked out because the keypad's Enter carries it; Enter with Shift,
// Ctrl or Alt goes on to the base class.
void SearchWindow::keyPressEvent(QKeyEvent* event) {
    // "go" is the default button: Enter presses it wherever the focus stands.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        goButton_->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // Not while a show plays the lists.
    if (state_.slideshowOn(SlideShowKind::search)) {
        // Ignoring the event keeps the window open, and nothing has been undone yet: the main
        // window stays hidden.
        event->ignore();
        return;
    }
    // A search still running is of no use any more.
    search_->cancel();
    searching_.reset();
    state_.mainWindow()->setEnabled(true);
    state_.mainWindow()->show();
    // Has the picture last made current listed in the main window, so that browsing goes on from
    // there. If no hit was picked here, no new listing is requested.
    if (const auto& shown = state_.current().file(); hitPicked_ && shown)
        state_.requestFileListing(*shown);
    QMainWindow::closeEvent(event);
}

} // namespace kelvaro
