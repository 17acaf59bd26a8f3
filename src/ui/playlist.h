#pragma once
// A list of pictures that a slide show plays entry by entry: the main window's
// file list, or the search window's hits. Picking an entry makes its file the
// current picture, as a person's pick of it does, and the list's selection
// follows.

#include "core/slideshowrules.h"

#include <QString>

namespace kelvaro {

class Playlist {
public:
    virtual ~Playlist() = default;

    virtual int entryCount() const = 0;
    // The entry picked last; -1 when none is.
    virtual int pickedEntry() const = 0;
    // The entry's text, as the list shows it.
    virtual QString entryText(int entry) const = 0;
    virtual void pickEntry(int entry) = 0;
};

// Steps `list` as a key of the full-screen view asks; false when it stays.
inline bool stepPlaylist(Playlist& list, ViewStep step) {
    const auto entry = steppedEntry(step, list.pickedEntry(), list.entryCount());
    if (entry)
        list.pickEntry(*entry);
    return entry.has_value();
}

} // namespace kelvaro
