#include "ui/mainwindow.h"

#include "platform/drives.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/builtinpictures.h"
#include "ui/controls.h"
#include "ui/currentpicture.h"
#include "ui/imagewindow.h"
#include "ui/skin.h"
#include "ui/version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>

namespace kelvaro {
namespace {

// Positions are given as the window was designed, in pixels.
constexpr int kLeft = 8;
constexpr int kWidth = 193;

// The controls stand in one column, one under the other.
template <class W> W* inColumn(W* control, const char* name, int top, int height) {
    return placed(control, name, nullptr, {kLeft, top, kWidth, height});
}

} // namespace

MainWindow::MainWindow(AppState& state) : state_(state) {
    setObjectName(QStringLiteral("frmcontrols"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(builtinIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    createMenus();
    // Fixed size: the client area and the menu bar, nothing to resize.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            lastFocus_ = now;
    });
    setAcceptDrops(true);
    setEnabled(false);
    // The picked picture's description, once found; a picture without one leaves
    // the label to whatever the pick put there.
    connect(&state_.current(), &CurrentPicture::descriptionChanged, this, [this] {
        if (const auto& description = state_.current().description();
            !description.trimmed().isEmpty())
            infoLabel_->setCaption(description);
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    setBackgroundPicture(builtinMainBackground());

    driveList_ = inColumn(new QComboBox(client), "Drive1", 8, 21);
    driveList_->addItems(browsableVolumes());
    driveList_->setAccessibleName(QStringLiteral("Drive"));

    pathLabel_ = inColumn(new Label(client), "filepath", 32, 17);
    pathLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Deep in folders, the end of the path says where one is.
    pathLabel_->setElideMode(Qt::ElideLeft);
    setTag(*pathLabel_, "text");
    pathLabel_->setAccessibleName(QStringLiteral("Current folder"));

    folderList_ = inColumn(new ListBox(true, client), "dirlist", 56, 80);
    setTag(*folderList_, "form");
    folderList_->setAccessibleName(QStringLiteral("Folders"));

    fileList_ = inColumn(new ListBox(true, client), "filelist", 144, 80);
    setTag(*fileList_, "form");
    fileList_->setAccessibleName(QStringLiteral("Pictures"));
    fileList_->setAccessibleDescription(
        QStringLiteral("The pictures and packages of the folder; picking one shows it"));

    packageList_ = inColumn(new ListBox(false, client), "kvflist", 232, 67);
    setTag(*packageList_, "form");
    packageList_->setAccessibleName(QStringLiteral("Package pictures"));
    packageList_->hide();

    infoLabel_ = inColumn(new Label(client), "txtdata", 304, 57);
    infoLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    infoLabel_->setWordWrap(true);
    // A long description ends in "…" and shows whole in the tool tip.
    infoLabel_->setElideMode(Qt::ElideRight);
    infoLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTag(*infoLabel_, "text");
    infoLabel_->setAccessibleName(QStringLiteral("Description"));
    infoLabel_->setAccessibleDescription(QStringLiteral(
        "The picture's description; click it or press Ctrl+I to describe the picture"));

    slideTimer_ = new QTimer(this);
    slideTimer_->setObjectName(QStringLiteral("ss_timer"));
}

void MainWindow::createMenus() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("file_menu"));
    auto* imageMenu = menuBar()->addMenu(QStringLiteral("&Image"));
    imageMenu->setObjectName(QStringLiteral("image_menu"));
    auto* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("menu_help"));
    const auto add = [this](MenuItem item, QMenu* menu, const char* name, const char* caption,
                            const QKeySequence& keys) {
        menuItems_[std::size_t(item)] = addMenuItem(*menu, name, caption, keys);
    };
    add(MenuItem::createPackage, fileMenu, "file_createkvf", "&Create .KVF", Qt::CTRL | Qt::Key_C);
    add(MenuItem::savePackagePicture, fileMenu, "file_savekvf", "&save image from .KVF",
        Qt::CTRL | Qt::Key_S);
    add(MenuItem::thumbnails, fileMenu, "file_thumbnails", "view &Thumbnails",
        Qt::CTRL | Qt::Key_T);
    add(MenuItem::html, fileMenu, "file_html", "Create &HTML", Qt::CTRL | Qt::Key_H);
    add(MenuItem::options, fileMenu, "file_options", "&Options", Qt::CTRL | Qt::Key_O);
    add(MenuItem::print, fileMenu, "file_print", "&Print", Qt::CTRL | Qt::Key_P);
    add(MenuItem::exit, fileMenu, "exit_menu", "e&Xit", Qt::CTRL | Qt::Key_X);
    add(MenuItem::rename, imageMenu, "image_rename", "&Rename", Qt::CTRL | Qt::Key_R);
    add(MenuItem::remove, imageMenu, "image_delete", "&Delete", Qt::CTRL | Qt::Key_D);
    add(MenuItem::edit, imageMenu, "image_edit", "&Edit", QKeySequence());
    add(MenuItem::describe, imageMenu, "image_describe", "&Describe…", Qt::CTRL | Qt::Key_I);
    add(MenuItem::search, imageMenu, "image_search", "&Search", Qt::CTRL | Qt::Key_E);
    add(MenuItem::slideShow, imageMenu, "image_slideshow", "S&lide Show", Qt::CTRL | Qt::Key_L);
    imageMenu->addSeparator();
    add(MenuItem::allTypes, imageMenu, "image_alltypes", "Show &all picture types", QKeySequence());
    menuItem(MenuItem::allTypes).setCheckable(true);
    add(MenuItem::manual, helpMenu, "help_manual", "&Manual", Qt::Key_F1);
    add(MenuItem::about, helpMenu, "help_about", "&About", Qt::CTRL | Qt::Key_F1);

    // The tool items show once their tools are found beside the program.
    menuItem(MenuItem::thumbnails).setVisible(false);
    menuItem(MenuItem::html).setVisible(false);
    connect(&menuItem(MenuItem::exit), &QAction::triggered, this, &MainWindow::exitRequested);
}

void MainWindow::showPackageList(bool shown) {
    packageList_->setVisible(shown);
    menuItem(MenuItem::slideShow).setEnabled(!shown);
    menuItem(MenuItem::edit).setEnabled(!shown);
    // A package's pictures have no descriptions of their own to change.
    menuItem(MenuItem::describe).setEnabled(!shown);
}

void MainWindow::setBackgroundPicture(const QPixmap& picture) {
    kelvaro::setBackgroundPicture(*centralWidget(), picture);
}

QString MainWindow::folderText() const {
    return pathLabel_->caption() + folderList_->text() + QLatin1Char('/');
}

QString MainWindow::selectedFilePath() const {
    return folderText() + fileList_->text();
}

QString MainWindow::currentFolder() const {
    const auto entry = folderList_->text();
    if (entry == QLatin1String(".") || entry == QLatin1String(".."))
        return pathLabel_->caption();
    return folderText();
}

void MainWindow::load() {
    loadSkin(state_);
    applySkin(state_, *centralWidget(), QStringLiteral("formmain.bmp"), false);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The image window goes and comes back with the main window, whatever the
    // window manager does with the windows that belong to another.
    if (event->type() == QEvent::WindowStateChange && state_.imageWindow() && state_.splashDone())
        state_.imageWindow()->setVisible(!isMinimized());
    if (event->type() != QEvent::EnabledChange || !isEnabled())
        return;
    // The first time (the splash has gone) the keyboard starts in the file list,
    // where the arrow keys step through the pictures.
    QWidget* focus = lastFocus_ ? lastFocus_.data() : fileList_;
    focus->setFocus(Qt::OtherFocusReason);
    // The dialog is still closing now; once it has gone, the window takes the
    // keyboard back unless another shown window of the program has it. Without a
    // window manager nobody else hands it back.
    QTimer::singleShot(0, this, [this] {
        const auto* active = QApplication::activeWindow();
        if (isEnabled() && (!active || active == this || !active->isVisible()))
            activateWindow();
    });
}

namespace {

// The local file a drop carries: the first of its addresses, when that is a file
// or folder of this computer.
QString droppedPath(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const auto url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const auto path = droppedPath(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit pathDropped(path);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit exitRequested();
}

} // namespace kelvaro
