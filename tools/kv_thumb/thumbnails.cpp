/*
 * Turns a folder into one sheet in three steps: folderPictures chooses the names, loadThumbnails
 * gets an image for each, and composeSheet paints them. Names and images are matched by index
 * alone, so both lists must keep the same order. sheetSize and sheetThumbnailArea both build on
 * cellSize, so a change there moves the cells and resizes the sheet together.
 */
#include "thumbnails.h"

#include "core/browserules.h"
#include "platform/pictureloader.h"
#include "platform/picturetypes.h"

#include <QDir>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>

namespace kelvaro {
namespace {

constexpr int kPadding = 8;
constexpr int kCaptionHeight = 18;

// With the 160 x 120 box a cell is 176 x 154: padding on both sides, and the caption's 18 between
// the box and the lower padding.
QSize cellSize() {
    return {kThumbnailBox.width() + 2 * kPadding,
            kThumbnailBox.height() + kCaptionHeight + 2 * kPadding};
}

} // namespace

QStringList folderPictures(const QString& folder) {
    QStringList pictures;
    const auto names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The pictures the program's file list shows, by the user's choice of types.
    const auto listed = loadShowAllPictureTypes() ? &isReadablePictureName : &isListedName;
    for (const auto& name : names) {
        const auto utf8 = QFile::encodeName(name).toStdString();
        if (listed(utf8) && !isPackageName(utf8))
            pictures.append(name);
    }
    return pictures;
}

// HEIC, AVIF, JPEG XL and camera RAW: decoded whole by the program's loader.
QImage loadThumbnailWhole(const QString& path, QSize box) {
    auto picture = loadPicture(path);
    if (!picture)
        return {};
    auto image = std::move(picture).value();
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage loadThumbnail(const QString& path, QSize box) {
    const auto* type = pictureTypeOf(QFile::encodeName(path).toStdString());
    // A name of unknown type has no entry and goes on to QImageReader, which gives a null image if
    // it cannot read the file.
    if (type && type->decoder != PictureDecoder::qt && type->decoder != PictureDecoder::jpeg)
        return loadThumbnailWhole(path, box);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Some formats cannot tell their size before decoding; those are read in full and scaled at
    // the end.
    const auto stored = reader.size();
    if (stored.isValid()) {
        // The scaled size applies to the picture as stored, before it is turned upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // A photo stored as 4000 x 3000 and turned by 90 degrees is 3000 x 4000 upright. That fits
        // the box as 90 x 120, so the reader is asked for 120 x 90.
        const auto upright = turned ? stored.transposed() : stored;
        if (upright.width() > box.width() || upright.height() > box.height()) {
            auto target = upright.scaled(box, Qt::KeepAspectRatio);
            // A strip of 10000 x 20 would scale to 160 x 0, an empty size; each side is kept at 1
            // or more.
            target = target.expandedTo({1, 1});
            reader.setScaledSize(turned ? target.transposed() : target);
        }
    }
    auto image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QList<QImage> loadThumbnails(const QString& folder, const QStringList& names,
                             ThumbnailLoader load) {
    const QDir dir(folder);
    QStringList paths;
    for (const auto& name : names)
        paths.append(dir.filePath(name));
    // The results come in the order of the paths, whichever finishes first. The loader is called
    // from several threads at once, so it must not depend on unguarded shared state.
    return QtConcurrent::blockingMapped(
        paths, [load](const QString& path) { return load(path, kThumbnailBox); });
}

QSize sheetSize(qsizetype count) {
    if (count <= 0)
        return {};
    const auto columns = std::min<qsizetype>(count, kSheetColumns);
    // Rounds up: 10 pictures give (10 + 7) / 8 = 2 rows, and a sheet of 1408 x 308.
    const auto rows = (count + kSheetColumns - 1) / kSheetColumns;
    return {int(columns) * cellSize().width(), int(rows) * cellSize().height()};
}

// Index 9 is column 1 of row 1: its cell starts at (176, 154) and its box at (184, 162).
QRect sheetThumbnailArea(qsizetype index) {
    const auto cell = cellSize();
    const QPoint corner(int(index % kSheetColumns) * cell.width(),
                        int(index / kSheetColumns) * cell.height());
    return {corner + QPoint(kPadding, kPadding), kThumbnailBox};
}

QImage composeSheet(const QStringList& names, const QList<QImage>& thumbnails) {
    const auto size = sheetSize(names.size());
    if (size.isEmpty())
        return {};
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const QFontMetrics metrics(painter.font());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto area = sheetThumbnailArea(i);
        // A list of thumbnails shorter than the names is allowed; the rest are drawn as
        // unreadable.
        const auto& thumbnail = i < thumbnails.size() ? thumbnails[i] : QImage();
        if (thumbnail.isNull()) {
            // A picture that cannot be read keeps its place, marked as such.
            painter.setPen(Qt::lightGray);
            // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it
            // is made one smaller to stay within the area.
            painter.drawRect(area.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::darkGray);
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("no preview"));
        } else {
            QRect placed(QPoint(), thumbnail.size());
            placed.moveCenter(area.center());
            painter.drawImage(placed, thumbnail);
        }
        // QRect's bottom() is the last row inside the rectangle, so the caption starts one below
        // it.
        const QRect caption(area.left(), area.bottom() + 1, area.width(), kCaptionHeight);
        painter.setPen(Qt::black);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(names[i], Qt::ElideMiddle, caption.width()));
    }
    return sheet;
}

QImage buildSheet(const QString& folder, ThumbnailLoader load) {
    const auto names = folderPictures(folder);
    return composeSheet(names, loadThumbnails(folder, names, load));
}

} // namespace kelvaro
