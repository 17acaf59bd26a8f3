#include "ui/listreadahead.h"

#include "core/slideshowrules.h"
#include "platform/listbox.h"
#include "platform/pictureloader.h"
#include "ui/appstate.h"
#include "ui/currentpicture.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"
#include "ui/pictureroom.h"

#include <QPixmap>
#include <utility>

namespace kelvaro {
namespace {

// Decoded where picked: small (or not a picture at all, which the loader says at
// once). A picture over the budget is decoded reduced, on a worker like any other
// large one.
bool decodedAtOnce(const std::optional<QSize>& declared) {
    return !declared || decodedBytes(*declared) <= kDecodeAtOnceBytes;
}

} // namespace

ListReadAhead::ListReadAhead(AppState& state, const ListBox& list, PathOf pathOf,
                             ShowRunning showRunning)
    : state_(state), current_(state.current()), list_(list), pathOf_(std::move(pathOf)),
      showRunning_(std::move(showRunning)) {
    connect(list.model(), &QAbstractItemModel::modelReset, this, [this] {
        dropPending();
        pictures_.clear();
        lastRow_ = -1;
    });
    connect(&watcher_, &QFutureWatcher<DecodedPicture>::finished, this, &ListReadAhead::decoded);
    connect(&current_, &CurrentPicture::pictureCut, this, [this] { pictures_.dropHeld(); });
}

void ListReadAhead::dropPending() {
    if (pending_) {
        watcher_.future().cancel();
        takeDownPart();
    }
    pending_.reset();
    busy_.reset();
}

void ListReadAhead::show(const QString& path, Shown shown) {
    dropPending();
    if (auto start = std::exchange(startPicture_, std::nullopt)) {
        if (auto decoded = start->take(path)) {
            display(path, std::move(*decoded), shown);
            return;
        }
    }
    auto ready = pictures_.takeReady(path);
    if (ready && ready->whole.isEmpty()) {
        display(path, std::move(*ready), shown);
        return;
    }
    const auto whole = ready ? std::optional<QSize>(ready->whole) : declaredPictureSize(path);
    if (!ready && decodedAtOnce(whole)) {
        display(path, pictures_.takeDecoded(path), shown);
        return;
    }
    if (!ready && whole)
        makeRoomFor(state_, *whole);
    pending_ = Pending{path, std::move(shown), current_.pick(), false};
    busy_.emplace();
    watcher_.setFuture(pictures_.claim(path));
    if (!whole)
        return;
    const auto region = shownRegion(state_, *whole);
    // Only the part the image window shows was read ahead: no use to the
    // full-screen view, which shows the picture's middle.
    if (ready && !state_.fullScreenOn()) {
        showPart(std::move(ready->picture).value(), *whole, region);
        return;
    }
    if (auto part = loadVisibleRegion(path, region))
        showPart(std::move(*part), *whole, region);
}

QRect ListReadAhead::visibleRegion(const QString& path) const {
    if (state_.fullScreenOn() || showRunning_())
        return {};
    const auto whole = declaredPictureSize(path);
    return whole ? state_.imageWindow()->visibleRegion(*whole) : QRect();
}

void ListReadAhead::showPart(QImage part, QSize whole, QRect region) {
    if (region.isEmpty())
        return;
    pending_->partShown = true;
    current_.showPart({QPixmap::fromImage(std::move(part)), whole, region});
}

void ListReadAhead::takeDownPart() {
    if (pending_ && pending_->partShown)
        current_.dropPart();
}

void ListReadAhead::decoded() {
    auto future = watcher_.future();
    // The signal of a future watched before the current one.
    if (!pending_ || !future.isFinished())
        return;
    if (pending_->pick != current_.pick()) {
        // Overtaken by a pick in another list.
        pending_.reset();
        busy_.reset();
        return;
    }
    if (future.isCanceled() || future.resultCount() == 0) {
        // A read-ahead decode that skipped the picture, or a decode dropped from
        // the queue: the pick gets one of its own.
        watcher_.setFuture(pictures_.claim(pending_->path));
        return;
    }
    auto result = future.takeResult();
    if (!result.picture)
        takeDownPart();
    auto pending = std::move(*pending_);
    pending_.reset();
    busy_.reset();
    display(pending.path, std::move(result), pending.shown);
}

void ListReadAhead::display(const QString& path, DecodedPicture decoded, const Shown& shown) {
    if (!decoded.picture) {
        shown(decoded.picture.failure());
        return;
    }
    // The pixmap takes the image's pixels over, with their marks (part read,
    // reduced), and the picture held for a pick of it again shares them: the picture
    // is in memory once. Marking that one again would copy it.
    const bool partRead = isPartRead(*decoded.picture);
    const auto reduced = reducedFrom(*decoded.picture);
    current_.show(QPixmap::fromImage(std::move(decoded.picture).value()), partRead, reduced);
    pictures_.keep(path, {std::move(decoded.stamp), current_.picture().toImage(), {}});
    shown(succeeded());
}

void ListReadAhead::selected() {
    const int row = list_.listIndex();
    const auto ahead =
        readAheadSlide(lastRow_, row, list_.listCount(), showRunning_(), state_.options().loop);
    lastRow_ = row;
    if (!ahead)
        return;
    if (const auto path = pathOf_(*ahead); !path.isEmpty())
        pictures_.prefetch(path, visibleRegion(path));
}

} // namespace kelvaro
