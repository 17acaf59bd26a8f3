#include "ui/mainwindow.h"

#include "platform/drives.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "ui/appstate.h"
#include "ui/builtinpictures.h"
#include "ui/controls.h"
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

MainWindow::MainWindow(AppState& module) : m_(module) {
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
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    setBackgroundPicture(builtinMainBackground());

    Drive1 = inColumn(new QComboBox(client), "Drive1", 8, 21);
    Drive1->addItems(browsableVolumes());
    Drive1->setAccessibleName(QStringLiteral("Drive"));

    filepath = inColumn(new Label(client), "filepath", 32, 17);
    filepath->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTag(*filepath, "text");
    filepath->setAccessibleName(QStringLiteral("Current folder"));

    dirlist = inColumn(new ListBox(true, client), "dirlist", 56, 80);
    setTag(*dirlist, "form");
    dirlist->setAccessibleName(QStringLiteral("Folders"));

    filelist = inColumn(new ListBox(true, client), "filelist", 144, 80);
    setTag(*filelist, "form");
    filelist->setAccessibleName(QStringLiteral("Pictures"));
    filelist->setAccessibleDescription(
        QStringLiteral("The pictures and packages of the folder; picking one shows it"));

    kvflist = inColumn(new ListBox(false, client), "kvflist", 232, 67);
    setTag(*kvflist, "form");
    kvflist->setAccessibleName(QStringLiteral("Package pictures"));
    kvflist->hide();

    txtdata = inColumn(new Label(client), "txtdata", 304, 57);
    txtdata->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtdata->setWordWrap(true);
    txtdata->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTag(*txtdata, "text");
    txtdata->setAccessibleName(QStringLiteral("Description"));
    txtdata->setAccessibleDescription(
        QStringLiteral("The picture's description; click it to describe the picture"));

    ss_timer = new QTimer(this);
    ss_timer->setObjectName(QStringLiteral("ss_timer"));
}

void MainWindow::createMenus() {
    file_menu = menuBar()->addMenu(QStringLiteral("&File"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    file_createkvf = addMenuItem(*file_menu, "file_createkvf", "&Create .KVF",
                                 QKeySequence(Qt::CTRL | Qt::Key_C));
    file_savekvf = addMenuItem(*file_menu, "file_savekvf", "&save image from .KVF",
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    file_thumbnails = addMenuItem(*file_menu, "file_thumbnails", "view &Thumbnails",
                                  QKeySequence(Qt::CTRL | Qt::Key_T));
    file_thumbnails->setVisible(false);
    file_html =
        addMenuItem(*file_menu, "file_html", "Create &HTML", QKeySequence(Qt::CTRL | Qt::Key_H));
    file_html->setVisible(false);
    file_options =
        addMenuItem(*file_menu, "file_options", "&Options", QKeySequence(Qt::CTRL | Qt::Key_O));
    file_print =
        addMenuItem(*file_menu, "file_print", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
    exit_menu = addMenuItem(*file_menu, "exit_menu", "e&Xit", QKeySequence(Qt::CTRL | Qt::Key_X));

    image_menu = menuBar()->addMenu(QStringLiteral("&Image"));
    image_menu->setObjectName(QStringLiteral("image_menu"));
    image_rename =
        addMenuItem(*image_menu, "image_rename", "&Rename", QKeySequence(Qt::CTRL | Qt::Key_R));
    image_delete =
        addMenuItem(*image_menu, "image_delete", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_D));
    image_edit = addMenuItem(*image_menu, "image_edit", "&Edit", QKeySequence());
    image_search =
        addMenuItem(*image_menu, "image_search", "&Search", QKeySequence(Qt::CTRL | Qt::Key_E));
    image_slideshow = addMenuItem(*image_menu, "image_slideshow", "S&lide Show",
                                  QKeySequence(Qt::CTRL | Qt::Key_L));
    image_menu->addSeparator();
    image_alltypes =
        addMenuItem(*image_menu, "image_alltypes", "Show &all picture types", QKeySequence());
    image_alltypes->setCheckable(true);

    menu_help = menuBar()->addMenu(QStringLiteral("&Help"));
    menu_help->setObjectName(QStringLiteral("menu_help"));
    help_manual = addMenuItem(*menu_help, "help_manual", "&Manual", QKeySequence(Qt::Key_F1));
    help_about =
        addMenuItem(*menu_help, "help_about", "&About", QKeySequence(Qt::CTRL | Qt::Key_F1));

    connect(exit_menu, &QAction::triggered, this, &MainWindow::exitRequested);
}

void MainWindow::setBackgroundPicture(const QPixmap& picture) {
    kelvaro::setBackgroundPicture(*centralWidget(), picture);
}

QString MainWindow::folderText() const {
    return filepath->caption() + dirlist->text() + QLatin1Char('/');
}

QString MainWindow::selectedFilePath() const {
    return folderText() + filelist->text();
}

QString MainWindow::currentFolder() const {
    const auto entry = dirlist->text();
    if (entry == QLatin1String(".") || entry == QLatin1String(".."))
        return filepath->caption();
    return folderText();
}

void MainWindow::load() {
    loadcustom(m_);
    applySkin(m_, *centralWidget(), QStringLiteral("formmain.bmp"), false);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The image window goes and comes back with the main window, whatever the
    // window manager does with the windows that belong to another.
    if (event->type() == QEvent::WindowStateChange && m_.image() && m_.splash_done())
        m_.image()->setVisible(!isMinimized());
    if (event->type() != QEvent::EnabledChange || !isEnabled())
        return;
    // The first time (the splash has gone) the keyboard starts in the file list,
    // where the arrow keys step through the pictures.
    QWidget* focus = lastFocus_ ? lastFocus_.data() : filelist;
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
