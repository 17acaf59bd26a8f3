#pragma once
// Decodes pictures on worker threads: ahead of time, so that a slide show or a
// step through the file list swaps a finished picture in instead of waiting for
// the decoder, and for the user's own pick, so that a large picture does not hold
// up input. What it hands out is exactly what a direct load gives: the same
// picture, or the same failure. It holds a few pictures, counted, not weighed.

#include "storage/outcome.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QRect>
#include <QString>
#include <QThreadPool>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kelvaro {

// The pictures held: the shown one (sharing the window's pixels, so costing nothing)
// and the one likely to be picked next, the next or the previous as the user steps.
// Holding more would keep another large picture resident for a step back that a
// decode serves nearly as fast.
inline constexpr int kReadAheadPictures = 2;
// A picture larger than this decoded (40 megapixels) is not read ahead: taking it
// decodes it then, so that a panorama or a bomb beside the shown picture costs
// nothing until the user asks for it.
inline constexpr qint64 kReadAheadPictureBytes = qint64(160) << 20;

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
    // Set when `picture` is only the top-left part of a picture of this size, the
    // part its window shows; empty when it is the whole picture.
    QSize whole;
};

// Decodes the picture at `path` on a worker thread of the program's shared pool,
// within the picture budget; cancelling the future stops a JPEG or a reduced PNG
// between rows.
QFuture<Outcome<QImage>> loadPictureLater(const QString& path);

class PictureReadAhead {
public:
    explicit PictureReadAhead(qint64 pictureBytes = kReadAheadPictureBytes,
                              int pictures = kReadAheadPictures);
    // Drops the decodes not yet begun, stops the running ones and waits for them.
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // Starts decoding `path` on a worker thread unless it is decoded or under way.
    // A picture whose header declares more decoded bytes than a read-ahead
    // picture may take is skipped. Decodes asked for earlier and not yet begun
    // are dropped: only the latest wish is worth the wait. With a `visible` region,
    // a JPEG is decoded only there (held as a part, DecodedPicture::whole), so that
    // a large picture read ahead costs a screenful rather than its whole decode.
    void prefetch(const QString& path, QRect visible = {});

    // The whole picture at `path`, waiting for it: the one held if the file has not
    // changed since, the running decode of it when one is under way, else a direct
    // load.
    Outcome<QImage> take(const QString& path);
    DecodedPicture takeDecoded(const QString& path);

    // The picture held for `path`, whole or its part, when the file has not changed
    // since; nothing otherwise. Never waits.
    std::optional<DecodedPicture> takeReady(const QString& path);

    // The decode of `path` the user has picked: the read-ahead's own when it is
    // running, else one started now ahead of any read-ahead. The decodes of other
    // pictures, except the neighbour last prefetched, are stopped: the user has
    // moved on from them. Its result is the caller's; a stopped decode ends with
    // no result.
    QFuture<DecodedPicture> claim(const QString& path);

    // Holds a picture just shown, for a pick of it again, and lets go of every
    // other picture but the neighbour last prefetched.
    void keep(const QString& path, DecodedPicture picture);

    // Drops every picture and every decode not yet begun, and stops the others.
    void clear();
    // Lets go of the pictures held; decodes under way go on.
    void dropHeld();

    // True when `path` is held and waits to be taken.
    bool isReady(const QString& path);
    // Waits until no decode is running or queued.
    void waitForDecodes();
    // The pictures held and their decoded bytes.
    int heldPictures();
    qint64 heldBytes();

private:
    void harvest();
    void dropQueued();
    void stopAllBut(const QString& path);
    void hold(const QString& path, DecodedPicture picture);

    using Held = std::pair<QString, DecodedPicture>;
    struct Running {
        QFuture<DecodedPicture> future;
        bool part = false; // decoding only a visible part
    };

    qint64 pictureBytes_;
    std::map<QString, Running> running_;
    QString wanted_;
    QString claimedPath_;
    QFuture<DecodedPicture> claimed_;
    int mostHeld_;
    // Least recently held first.
    std::vector<Held> done_;
    // Declared last so that it is torn down first, once no job is left.
    QThreadPool pool_;
};

} // namespace kelvaro
