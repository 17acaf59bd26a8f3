/*
 * Shows the names at once and the thumbnails as they arrive. The constructor adds an item for each
 * name and starts sharedThumbnail for the paths on the thread pool; watcher_ brings each result
 * back to the window's thread, where thumbnailReady puts it into its item. Row, position in names_
 * and result index are the same number, so items must not be sorted, inserted or removed.
 * saveSheet uses the same results once all are there.
 */
#include "thumbwindow.h"

#include "thumbnailcache.h"
#include "thumbnails.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentMap>

namespace kelvaro {
namespace {

// As large as the thumbnail box, so that an item takes the same room before and after its picture
// arrives.
QPixmap placeholder() {
    QPixmap empty(kThumbnailBox);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace

ThumbWindow::ThumbWindow(const QString& folder, QWidget* parent)
    : QMainWindow(parent), folder_(folder), names_(folderPictures(folder)) {
    setObjectName(QStringLiteral("kv_thumb"));
    setWindowTitle(QStringLiteral("Thumbnails - %1").arg(QDir::toNativeSeparators(folder)));

    sheet = new QListWidget(this);
    sheet->setObjectName(QStringLiteral("sheet"));
    sheet->setViewMode(QListView::IconMode);
    sheet->setIconSize(kThumbnailBox);
    // Cells of 184 x 160, which leaves space around the icon and for the name below it.
    sheet->setGridSize(kThumbnailBox + QSize(24, 40));
    sheet->setResizeMode(QListView::Adjust);
    sheet->setMovement(QListView::Static);
    sheet->setUniformItemSizes(true);
    sheet->setWordWrap(false);
    sheet->setTextElideMode(Qt::ElideMiddle);
    setCentralWidget(sheet);

    const QIcon empty(placeholder());
    for (const auto& name : names_)
        sheet->addItem(new QListWidgetItem(empty, name));

    auto* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    saveItem = fileMenu->addAction(QStringLiteral("&Save Sheet As..."));
    saveItem->setObjectName(QStringLiteral("file_save"));
    saveItem->setShortcut(QKeySequence::Save);
    saveItem->setEnabled(!names_.isEmpty());
    connect(saveItem, &QAction::triggered, this, &ThumbWindow::saveClicked);
    closeItem = fileMenu->addAction(QStringLiteral("&Close"));
    closeItem->setShortcut(QKeySequence::Close);
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    closeItem->setObjectName(QStringLiteral("file_close"));

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    statusBar()->addWidget(status);
    status->setText(names_.isEmpty() ? QStringLiteral("No pictures in this folder.")
                                     : QStringLiteral("0 of %1 pictures").arg(names_.size()));
    resize(1000, 700);

    // The dialog gives an empty path when it is cancelled; that becomes nullopt, so saveClicked
    // can tell a cancel from an answer.
    askSavePath = [this](const QString& suggested) -> std::optional<QString> {
        const auto path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Save Sheet As"), suggested,
            QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg);;Bitmap (*.bmp)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };

    // Connected before setFuture, so that no result is reported before there is a handler. The
    // items are in place by then too, as thumbnailReady looks them up by index.
    connect(&watcher_, &QFutureWatcher<QImage>::resultReadyAt, this, &ThumbWindow::thumbnailReady);
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, [this] {
        status->setText(QStringLiteral("%1 pictures").arg(names_.size()));
        emit filled();
    });
    QStringList paths;
    const QDir dir(folder);
    for (const auto& name : names_)
        paths.append(dir.filePath(name));
    // Each thumbnail is had on its own, from its path alone: from the desktop's
    // thumbnail cache, or decoded and left there for the file manager.
    watcher_.setFuture(QtConcurrent::mapped(
        paths, [](const QString& path) { return sharedThumbnail(path, kThumbnailBox); }));
}

// Cancelling drops the pictures not yet begun, but those being decoded run on; the wait keeps
// workers from outliving the window.
ThumbWindow::~ThumbWindow() {
    watcher_.cancel();
    watcher_.waitForFinished();
}

void ThumbWindow::thumbnailReady(int index) {
    const auto thumbnail = watcher_.resultAt(index);
    if (!thumbnail.isNull())
        sheet->item(index)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
    else
        sheet->item(index)->setToolTip(QStringLiteral("This picture cannot be read."));
    // Results may arrive out of order, so the progress text counts arrivals instead of using the
    // index. Once the watcher has finished, the text set by its handler is left alone.
    ++ready_;
    if (!watcher_.isFinished())
        status->setText(QStringLiteral("%1 of %2 pictures").arg(ready_).arg(names_.size()));
}

QString ThumbWindow::saveSheet(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Blocks the window until the last thumbnail is there, hence the wait cursor. There must be no
    // return before the cursor is restored, or it would stay.
    watcher_.waitForFinished();
    const auto image = composeSheet(names_, watcher_.future().results());
    QImageWriter writer(path);
    // With no pictures the image is null and the writer is not used, so its error text would say
    // nothing; the return below gives its own message.
    const bool written = !image.isNull() && writer.write(image);
    QApplication::restoreOverrideCursor();
    if (written)
        return {};
    return image.isNull() ? QStringLiteral("The folder holds no pictures.") : writer.errorString();
}

void ThumbWindow::saveClicked() {
    // For the folder /home/holiday this suggests "/home/holiday/holiday thumbnails.png".
    const auto suggested =
        QDir(folder_).filePath(QDir(folder_).dirName() + QStringLiteral(" thumbnails.png"));
    const auto path = askSavePath(suggested);
    if (!path)
        return;
    const auto failure = saveSheet(*path);
    // Both values go into one arg() call, so a "%2" within the path is not taken for the place of
    // the failure text.
    if (!failure.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Kelvaro"),
                             QStringLiteral("The sheet could not be saved as %1: %2")
                                 .arg(QDir::toNativeSeparators(*path), failure));
}

} // namespace kelvaro
