#pragma once
// The read-ahead of a list of pictures (the file list, or the search hits): after
// each selection it starts decoding the entry most likely to be selected next
// (the show's next picture, or the next one in the direction the user steps), and
// the selection handler has the picked picture decoded through it into the
// current picture. Everything is dropped whenever the list is filled anew.

#include "jpeg/decodelimits.h"
#include "platform/busycursor.h"
#include "platform/picturereadahead.h"
#include "platform/startpicture.h"

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>

namespace kelvaro {

class ListBox;
class AppState;
class CurrentPicture;

class ListReadAhead : public QObject {
public:
    // The picture file of an entry, or "" when the entry is not a picture to show.
    using PathOf = std::function<QString(int row)>;
    // Whether a slide show is playing the list.
    using ShowRunning = std::function<bool()>;
    // Told how showing a picked picture went.
    using Shown = std::function<void(const Status&)>;

    ListReadAhead(AppState& state, const ListBox& list, PathOf pathOf, ShowRunning showRunning);

    // After a selection in the list: starts the neighbour's decode.
    void selected();
    // Decodes the picture at `path`, the current picture's file just picked, into
    // the current picture, then tells `shown` (a failure for the list to report in
    // its own words). A picture decoded ahead, a small one and one refused by its
    // header alone are dealt with before this returns; a larger one is decoded on
    // a worker under the busy pointer while input goes on, and shown when done;
    // where the views show only part of it, that part is decoded first and shown
    // meanwhile, and taken down again should the whole picture fail. A newer
    // pick, in any list, overtakes it: it is then stopped and `shown` never hears
    // of it.
    void show(const QString& path, Shown shown);
    // Forgets a pick still being decoded: the user has done something else.
    void dropPending();
    // Whether a pick is still being decoded.
    bool isPending() const { return pending_.has_value(); }

    PictureReadAhead& pictures() { return pictures_; }

    // The picture named on the command line, decoding since the program started:
    // the first pick shows it when it is that picture.
    void startWith(StartPicture picture) { startPicture_.emplace(std::move(picture)); }

private:
    struct Pending {
        QString path;
        Shown shown;
        quint64 pick = 0;
        // A part of the picture shows until the whole follows.
        bool partShown = false;
    };

    // The part of the picture at `path` the image window would show at once, when
    // that is all of it worth decoding ahead; empty otherwise.
    QRect visibleRegion(const QString& path) const;
    void showPart(QImage part, QSize whole, QRect region);
    void takeDownPart();

    void decoded();
    void display(const QString& path, DecodedPicture decoded, const Shown& shown);

    AppState& state_;
    CurrentPicture& current_;
    const ListBox& list_;
    PathOf pathOf_;
    ShowRunning showRunning_;
    PictureReadAhead pictures_;
    int lastRow_ = -1;
    std::optional<Pending> pending_;
    std::optional<StartPicture> startPicture_;
    std::optional<BusyCursor> busy_;
    QFutureWatcher<DecodedPicture> watcher_;
};

} // namespace kelvaro
