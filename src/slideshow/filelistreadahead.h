#pragma once
// The read-ahead of the main window's file list: after each selection it starts
// decoding the entry most likely to be selected next (the show's next picture, or
// the next one in the direction the user steps), and the selection handler takes
// the selected picture from it. Everything is dropped whenever the list is filled
// anew, as for another folder.

#include "slideshow/picturereadahead.h"

#include <QObject>

namespace kelvaro {

class ListBox;
struct Module1;

class FileListReadAhead : public QObject {
public:
    FileListReadAhead(Module1& module, const ListBox& filelist);

    // After the selection of an entry in `folder`: starts the neighbour's decode.
    void selected(const QString& folder);
    // The selected picture, as a direct load would give it.
    Outcome<QImage> load(const QString& path) { return pictures_.take(path); }

    PictureReadAhead& pictures() { return pictures_; }

private:
    Module1& m_;
    const ListBox& filelist_;
    PictureReadAhead pictures_;
    int lastRow_ = -1;
};

} // namespace kelvaro
