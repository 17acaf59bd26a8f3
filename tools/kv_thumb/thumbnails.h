#pragma once
// Thumbnails of a folder's pictures, shared by the companion tools: the pictures
// the program lists, each decoded straight at thumbnail size, and the sheet that
// puts them side by side.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace kelvaro {

inline constexpr QSize kThumbnailBox{160, 120};

// The pictures of `folder` the program's file list shows (the short list, or
// every type when the user chose "Show all picture types"), packages left out,
// sorted by name without regard to case. Hidden files are left out.
QStringList folderPictures(const QString& folder);

// The picture at `path`, upright, scaled down to fit `box` (never up) and
// decoded at reduced size where the format allows. Null when it cannot be read.
QImage loadThumbnail(const QString& path, QSize box = kThumbnailBox);

// How a thumbnail is had: loadThumbnail, or through a cache.
using ThumbnailLoader = QImage (*)(const QString& path, QSize box);

// The thumbnails of the pictures, in order, had on the thread pool.
QList<QImage> loadThumbnails(const QString& folder, const QStringList& names,
                             ThumbnailLoader load = loadThumbnail);

// The sheet: thumbnails in rows of up to kSheetColumns cells, each thumbnail
// centred in its cell above the picture's name.
inline constexpr int kSheetColumns = 8;
QSize sheetSize(qsizetype count);
QRect sheetThumbnailArea(qsizetype index); // the box a thumbnail is centred in
QImage composeSheet(const QStringList& names, const QList<QImage>& thumbnails);

// The sheet of a folder; null when it holds no picture.
QImage buildSheet(const QString& folder, ThumbnailLoader load = loadThumbnail);

} // namespace kelvaro
