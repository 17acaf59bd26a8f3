#pragma once
// Decodes pictures ahead of time on worker threads, so that a slide show or a step
// through the file list swaps a finished picture in instead of waiting for the
// decoder. What it hands out is exactly what a direct load gives: the same
// picture, or the same failure. It holds a few decoded pictures at most.

#include "storage/outcome.h"

#include <QCache>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <map>

namespace kelvaro {

// Room for about two 24-megapixel pictures besides the ones being decoded.
inline constexpr qint64 kReadAheadBudgetBytes = 200'000'000;

// The file as it was when its decoding began: a picture decoded from an older
// state of the file is never handed out.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;

    static FileStamp of(const QString& path);
    bool operator==(const FileStamp&) const = default;
};

// A decoded picture as a plain value: the file's state and what the loader gave.
struct DecodedPicture {
    FileStamp stamp;
    Outcome<QImage> picture;
};

class PictureReadAhead {
public:
    explicit PictureReadAhead(qint64 budgetBytes = kReadAheadBudgetBytes);
    // Drops the decodes not yet begun and waits for the running ones.
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // Starts decoding `path` on a worker thread unless it is decoded or under way.
    // A picture whose header declares more decoded bytes than the whole budget
    // is skipped (taking it loads it then). Decodes asked for earlier and not yet
    // begun are dropped: only the latest wish is worth the wait.
    void prefetch(const QString& path);

    // The picture at `path`: the one decoded ahead if the file has not changed
    // since, the running decode of it when one is under way, else a direct load.
    Outcome<QImage> take(const QString& path);

    // Drops every picture and every decode not yet begun.
    void clear();

    // True when `path` has been decoded ahead and waits to be taken.
    bool isReady(const QString& path);
    // Waits until no decode is running or queued.
    void waitForDecodes();
    // The bytes of the decoded pictures held.
    qint64 heldBytes();

private:
    void harvest();
    void dropQueued();

    std::map<QString, QFuture<DecodedPicture>> running_;
    QCache<QString, DecodedPicture> done_;
    // Declared last so that it is torn down first, once no job is left.
    QThreadPool pool_;
};

} // namespace kelvaro
