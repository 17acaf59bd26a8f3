/*
 * Starts slide shows over two lists, the folder's files and the search hits. Both paths pick an
 * entry when there is none, then call prepare before open, because open starts the timer with the
 * interval prepare has set. The folder show is made when the menu is connected, the search show at
 * its first start.
 */
#include "slideshow/slideshowcommands.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "slideshow/slideshow.h"
#include "ui/appstate.h"
#include "ui/mainwindow.h"
#include "ui/playlist.h"

#include <QAction>
#include <QTimer>

namespace kelvaro {
namespace {

// The main window's Slide Show item.
void startFolderShow(AppState& state, SlideShow& show) {
    auto& w = *state.mainWindow();
    auto& files = show.parts().source;
    w.infoLabel().setCaption(QStringLiteral("slide show started."));
    if (w.folderList().text().isEmpty())
        w.folderList().setListIndex(0);
    if (files.pickedEntry() < 0)
        files.pickEntry(0);
    show.prepare();
    // Read after prepare, which may itself have picked the first entry.
    const auto picked = files.pickedEntry();
    const auto entry = picked < 0 ? QString() : files.entryText(picked);
    if (entry.isEmpty() || entry == kNoneEntry) {
        // prepare has already marked the show as running, so the mark is taken back before leaving
        // without open.
        state.setSlideshowOn(SlideShowKind::folder, false);
        w.infoLabel().setCaption(
            QStringLiteral("select a directory with images to run slide show."));
        return;
    }
    show.open();
}

// The search window's show lives with that window, which is made afresh each
// time it opens.
SlideShow& searchShowOf(AppState& state, const SlideShowParts& search) {
    // A second start finds the show made by the first. Another SlideShow on the same timer would
    // step the list twice per tick.
    if (auto* show = search.window.findChild<SlideShow*>(QString(), Qt::FindDirectChildrenOnly))
        return *show;
    return *new SlideShow(state, search, &search.window);
}

} // namespace

void startSearchShow(AppState& state, const SlideShowParts& search) {
    if (search.source.entryCount() == 0) {
        search.info.setCaption(QStringLiteral("You must do a search first."));
        return;
    }
    auto& show = searchShowOf(state, search);
    search.info.setCaption(QStringLiteral("slide show started."));
    if (search.source.pickedEntry() < 0)
        search.source.pickEntry(0);
    show.prepare();
    show.open();
}

void connectSlideShowCommands(AppState& state, Playlist& files) {
    auto& w = *state.mainWindow();
    auto* folderShow =
        new SlideShow(state, {files, w.slideTimer(), w.infoLabel(), w, SlideShowKind::folder}, &w);
    QObject::connect(&w.menuItem(MenuItem::slideShow), &QAction::triggered, folderShow,
                     [&state, folderShow] { startFolderShow(state, *folderShow); });
}

} // namespace kelvaro
