#include "describe/searchwindow.h"

#include "describe/formbackground.h"
#include "describe/keywordsearch.h"
#include "platform/busycursor.h"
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
#include "ui/skin.h"
#include "ui/version.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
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
// Hits are put on screen this often while a search runs: often enough to watch
// them come, seldom enough to cost the search nothing worth measuring.
constexpr qint64 kShowHitsEveryMs = 200;

QString lowerCased(const QString& text) {
    return QString::fromStdString(lowercase(text.toStdString()));
}

} // namespace

SearchWindow::SearchWindow(AppState& module) : m_(module) {
    setObjectName(QStringLiteral("frmsearch"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    createMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    readAhead_ = std::make_unique<ListReadAhead>(
        m_, *listname, [this](int row) { return listpath->list(row) + listname->list(row); },
        [this] { return m_.slideshowOn(SlideShowKind::search); });
    // Closing the full-screen view ends this window's show.
    connect(&m_, &AppState::slideshowChanged, this, [this](SlideShowKind kind, bool on) {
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

    Label1 = placed(new Label(client), "Label1", "text", {kLeft, 6, kWidth, 17});
    Label1->setText(QStringLiteral("Search database for Images:"));
    Label1->setAlignment(Qt::AlignCenter);

    Command1 = placed(new QPushButton(QStringLiteral("go"), client), "Command1", "button",
                      {kLeft, 28, 41, 23});
    Command1->setDefault(true);
    txtsearch1 = placed(new QLineEdit(client), "txtsearch1", "form", {56, 29, 145, 21});
    txtsearch1->setAccessibleName(QStringLiteral("First search word"));

    ddoper1 = placed(new QComboBox(client), "ddoper1", "form", {kLeft, 56, 57, 22});
    ddoper1->setAccessibleName(QStringLiteral("Join the words by"));
    ddoper1->addItems({QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not")});
    txtsearch2 = placed(new QLineEdit(client), "txtsearch2", "form", {72, 56, 129, 21});
    txtsearch2->setAccessibleName(QStringLiteral("Second search word"));

    listname = placed(new ListBox(false, client), "listname", "form", {kLeft, 84, kWidth, 223});
    listname->setAccessibleName(QStringLiteral("Pictures found"));
    listpath = placed(new ListBox(false, client), "listpath", nullptr, {kLeft, 84, kWidth, 199});
    listpath->hide();

    txtdata = placed(new Label(client), "txtdata", "text", {kLeft, 312, kWidth, 53});
    txtdata->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtdata->setWordWrap(true);
    txtdata->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ss_timer = new QTimer(this);
    ss_timer->setObjectName(QStringLiteral("ss_timer"));

    setTabOrder(txtsearch1, ddoper1);
    setTabOrder(ddoper1, txtsearch2);
    setTabOrder(txtsearch2, Command1);
    setTabOrder(Command1, listname);

    connect(Command1, &QPushButton::clicked, this, &SearchWindow::Command1_click);
    connect(listname, &ListBox::click, this, &SearchWindow::listname_click);
}

void SearchWindow::createMenus() {
    file_menu = menuBar()->addMenu(QStringLiteral("&file"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    file_close =
        addMenuItem(*file_menu, "file_close", "&Close", QKeySequence(Qt::CTRL | Qt::Key_Q));
    image_menu = menuBar()->addMenu(QStringLiteral("&Image"));
    image_menu->setObjectName(QStringLiteral("image_menu"));
    image_slideshow = addMenuItem(*image_menu, "image_slideshow", "&Slide Show",
                                  QKeySequence(Qt::CTRL | Qt::Key_L));

    connect(file_close, &QAction::triggered, this, &QWidget::close);
    connect(image_slideshow, &QAction::triggered, this, &SearchWindow::image_slideshow_click);
}

void SearchWindow::load() {
    applySkin(m_, *centralWidget(), QStringLiteral("searchform.bmp"));
    m_.main()->setEnabled(false);
    m_.main()->hide();
    // The fixed size settles first: settled while the window is first shown, it
    // would make the toolkit place the content, not the frame, at the position,
    // one title bar higher than the main window under a window manager.
    adjustSize();
    move(m_.main()->pos());
    ddoper1->setCurrentIndex(0);
}

void SearchWindow::Command1_click() {
    listname->clearItems();
    listpath->clearItems();
    if (isBlank(txtsearch1->text().toStdString())) {
        m_.platform().messages->show(this, QStringLiteral("A search word is required."));
        return;
    }
    const BusyCursor busy;
    txtsearch1->setText(lowerCased(txtsearch1->text()));
    txtsearch2->setText(lowerCased(txtsearch2->text()));
    const KeywordQuery query(
        txtsearch1->text().toStdString(),
        wordJoin(ddoper1->currentText().toStdString()).value_or(WordJoin::both),
        txtsearch2->text().toStdString());

    // Hits wait here and go into both lists together each time they are shown.
    QStringList names;
    QStringList folders;
    const auto showHits = [&] {
        listname->addItems(names);
        listpath->addItems(folders);
        names.clear();
        folders.clear();
    };
    QElapsedTimer sinceShown;
    sinceShown.start();
    searching_ = true;
    searchStore(
        m_.store(), query,
        [&](const DescriptionRecord& hit) {
            names.append(QString::fromStdString(hit.fileName));
            folders.append(QString::fromStdString(hit.folder));
        },
        [&] {
            if (sinceShown.elapsed() < kShowHitsEveryMs)
                return;
            showHits();
            // Paints the hits so far; clicks and keys wait for the end of the search.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceShown.restart();
        });
    showHits();
    searching_ = false;
}

int SearchWindow::entryCount() const {
    return listname->listCount();
}

int SearchWindow::pickedEntry() const {
    return listname->listIndex();
}

QString SearchWindow::entryText(int entry) const {
    return listname->list(entry);
}

void SearchWindow::pickEntry(int entry) {
    listname->selectQuietly(entry);
    listname_click();
}

void SearchWindow::listname_click() {
    txtdata->setCaption(QString());
    const int index = listname->listIndex();
    if (index < 0)
        return;
    const auto folder = listpath->list(index);
    const auto name = listname->list(index);
    m_.current().choose(PictureFile{folder, name});
    hitPicked_ = true;
    readAhead_->selected();
    const BusyCursor busy;
    // A large picture is shown, and described, once it is decoded.
    readAhead_->show(folder + name, [this, name, folder](const Status& shown) {
        if (!shown) {
            showFailure(shown.failure().number);
            return;
        }
        txtdata->setCaption(m_.finddescription(name, folder));
    });
}

void SearchWindow::showFailure(int number) {
    if (number == failure::notAPicture) {
        m_.platform().messages->show(
            this, QStringLiteral("There was an error with this image. It will not be displayed."));
    } else {
        m_.platform().messages->show(
            this, QStringLiteral("Error: %1 at frmsearch_listname_click").arg(number));
    }
}

void SearchWindow::image_slideshow_click() {
    emit m_.searchSlideshowRequested({*this, *ss_timer, *txtdata, *this, SlideShowKind::search});
}

void SearchWindow::slideShowStopped() {
    ss_timer->stop();
    txtdata->setCaption(QStringLiteral("slide show stopped."));
    setEnabled(true);
}

void SearchWindow::keyPressEvent(QKeyEvent* event) {
    // "go" is the default button: Enter presses it wherever the focus stands.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Command1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // Not while a search is filling the lists, nor while a show plays them.
    if (searching_ || m_.slideshowOn(SlideShowKind::search)) {
        event->ignore();
        return;
    }
    m_.main()->setEnabled(true);
    m_.main()->show();
    if (const auto& shown = m_.current().file(); hitPicked_ && shown)
        emit m_.fileListingRequested(*shown);
    QMainWindow::closeEvent(event);
}

} // namespace kelvaro
