/*
 * Asks the open view which part of a picture it shows, and trims the current picture to that part
 * when another large one is coming.
 */
#include "ui/pictureroom.h"

#include "jpeg/decodelimits.h"
#include "platform/picturereadahead.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"

namespace kelvaro {
namespace {

bool isLarge(QSize size) {
    // A picture of exactly kReadAheadPictureBytes is not large yet.
    return decodedBytes(size.width(), size.height()) > kReadAheadPictureBytes;
}

} // namespace

QRect shownRegion(const AppState& state, QSize whole) {
    if (state.fullScreenOn())
        return state.fullScreenWindow()->visibleRegion(whole);
    return state.imageWindow()->visibleRegion(whole);
}

void makeRoomFor(AppState& state, QSize whole) {
    auto& current = state.current();
    const auto shown = current.picture().size();
    if (!isLarge(whole) || !isLarge(shown))
        return;
    // The region is worked out for the picture on screen, not the coming one.
    if (const auto region = shownRegion(state, shown); !region.isEmpty())
        current.cutTo(region);
}

} // namespace kelvaro
