#pragma once
// The read-ahead of a list of pictures (the file list, or the search hits): after
// each selection it starts decoding the entry most likely to be selected next
// (the show's next picture, or the next one in the direction the user steps), and
// the selection handler takes the selected picture from it. Everything is dropped
// whenever the list is filled anew.

#include "platform/picturereadahead.h"

#include <QObject>
#include <functional>

namespace kelvaro {

class ListBox;
class AppState;

class ListReadAhead : public QObject {
public:
    // The picture file of an entry, or "" when the entry is not a picture to show.
    using PathOf = std::function<QString(int row)>;
    // Whether a slide show is playing the list.
    using ShowRunning = std::function<bool()>;

    ListReadAhead(AppState& module, const ListBox& list, PathOf pathOf, ShowRunning showRunning);

    // After a selection in the list: starts the neighbour's decode.
    void selected();
    // The selected picture, as a direct load would give it.
    Outcome<QImage> load(const QString& path) { return pictures_.take(path); }
    // Shows the selected picture in the image window, and in the full-screen view
    // while that is open. A picture that cannot be shown is given back as the
    // failure, for the list to report in its own words.
    Status show(const QString& path);

    PictureReadAhead& pictures() { return pictures_; }

private:
    AppState& m_;
    const ListBox& list_;
    PathOf pathOf_;
    ShowRunning showRunning_;
    PictureReadAhead pictures_;
    int lastRow_ = -1;
};

} // namespace kelvaro
