#pragma once
// The desktop's shared thumbnail cache, as the freedesktop.org Thumbnail
// Managing Standard lays it out: $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails
// when unset), a folder per size, each thumbnail a PNG named by the MD5 of the
// picture's file URI and carrying that URI (Thumb::URI) and the picture's
// modification time (Thumb::MTime). A thumbnail the file manager made is used
// as it is; one made here is left for the file manager.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kelvaro {

enum class ThumbnailSize { normal, large }; // at most 128 x 128, 256 x 256

int thumbnailEdge(ThumbnailSize size);
QString thumbnailCacheFolder(ThumbnailSize size);

// The picture's file URI as the standard names thumbnails by: its absolute
// path, bytes outside the URI path characters written as %XX.
QByteArray thumbnailUri(const QString& picture);
// Where the picture's thumbnail of that size is or would be.
QString thumbnailFile(const QString& picture, ThumbnailSize size);

// The cached thumbnail, when it is there and belongs to the picture as it is
// now (same URI, same modification time); null otherwise.
QImage cachedThumbnail(const QString& picture, ThumbnailSize size);

// Puts the thumbnail into the cache (scaled down to the size where it is
// larger), written whole before it takes its place. False when it cannot be
// written; a picture inside the cache itself gets no thumbnail.
bool storeThumbnail(const QString& picture, const QImage& thumbnail, ThumbnailSize size);

// The picture's thumbnail fitting `box`: from the cache when a valid large one
// is there, without reading the picture; otherwise decoded and put into the
// cache in both sizes for the next time. Null when the picture cannot be read.
QImage sharedThumbnail(const QString& picture, QSize box);

} // namespace kelvaro
