#include "ui/listreadahead.h"

#include "core/slideshowrules.h"
#include "platform/listbox.h"
#include "platform/pictureloader.h"
#include "ui/appstate.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagewindow.h"

#include <QPixmap>
#include <utility>

namespace kelvaro {
namespace {

// Counts the picks of every list, so that a decode finishing after a newer pick
// (in this list or another) knows it is stale.
quint64 latestPick = 0;

// Decoded where picked: small, or refused by its header before anything is
// decoded (and not a picture at all, which the loader says at once).
bool decodedAtOnce(const QString& path) {
    const auto size = declaredPictureSize(path);
    if (!size)
        return true;
    const auto bytes = decodedBytes(*size);
    return bytes <= kDecodeAtOnceBytes || bytes > pictureBudgetBytes();
}

} // namespace

ListReadAhead::ListReadAhead(AppState& module, const ListBox& list, PathOf pathOf,
                             ShowRunning showRunning)
    : m_(module), list_(list), pathOf_(std::move(pathOf)), showRunning_(std::move(showRunning)) {
    connect(list.model(), &QAbstractItemModel::modelReset, this, [this] {
        dropPending();
        pictures_.clear();
        lastRow_ = -1;
    });
    connect(&watcher_, &QFutureWatcher<DecodedPicture>::finished, this, &ListReadAhead::decoded);
}

void ListReadAhead::dropPending() {
    ++latestPick;
    if (pending_) {
        watcher_.future().cancel();
        takeDownVisiblePart();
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
    if (!ready && decodedAtOnce(path)) {
        display(path, pictures_.takeDecoded(path), shown);
        return;
    }
    pending_ = Pending{path, std::move(shown), latestPick, std::nullopt, false};
    busy_.emplace();
    watcher_.setFuture(pictures_.claim(path));
    if (m_.fullscreen_on()) {
        // The full-screen view shows the picture's middle: a part read ahead for
        // the image window is its top-left and no use here.
        showFullScreenPart(path);
        return;
    }
    if (ready) {
        // Only the part the window shows was read ahead.
        showVisiblePart(std::move(ready->picture).value(), ready->whole);
        return;
    }
    const auto whole = declaredPictureSize(path);
    if (!whole)
        return;
    if (auto part = loadVisibleRegion(path, m_.image()->visibleRegion(*whole)))
        showVisiblePart(std::move(*part), *whole);
}

void ListReadAhead::showFullScreenPart(const QString& path) {
    auto* view = m_.fullscreen();
    const auto whole = declaredPictureSize(path);
    if (!view || !whole)
        return;
    const auto region = view->visibleRegion(*whole);
    if (auto part = loadVisibleRegion(path, region)) {
        view->showVisiblePart(QPixmap::fromImage(std::move(*part)), *whole, region);
        pending_->fullScreenPart = true;
    }
}

QRect ListReadAhead::visibleRegion(const QString& path) const {
    if (m_.fullscreen_on() || showRunning_())
        return {};
    const auto whole = declaredPictureSize(path);
    return whole ? m_.image()->visibleRegion(*whole) : QRect();
}

void ListReadAhead::showVisiblePart(QImage part, QSize whole) {
    auto& window = *m_.image();
    pending_->before = window.picture();
    window.showVisiblePart(QPixmap::fromImage(std::move(part)), whole);
}

void ListReadAhead::takeDownVisiblePart() {
    if (!pending_)
        return;
    if (pending_->before)
        m_.image()->showPicture(*pending_->before);
    if (pending_->fullScreenPart && m_.fullscreen_on() && m_.fullscreen())
        m_.fullscreen()->showfullscreen();
}

void ListReadAhead::decoded() {
    auto future = watcher_.future();
    // The signal of a future watched before the current one.
    if (!pending_ || !future.isFinished())
        return;
    if (pending_->pick != latestPick) {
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
        takeDownVisiblePart();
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
    // The pixmap takes the image's pixels over, and the picture held for a pick of
    // it again shares them: the picture is in memory once.
    m_.image()->showPicture(QPixmap::fromImage(std::move(decoded.picture).value()));
    if (m_.fullscreen_on() && m_.fullscreen())
        m_.fullscreen()->showfullscreen();
    pictures_.keep(path, {std::move(decoded.stamp), m_.image()->picture().toImage(), {}});
    shown(succeeded());
}

void ListReadAhead::selected() {
    const int row = list_.listIndex();
    const auto ahead = readAheadSlide(lastRow_, row, list_.listCount(), showRunning_(),
                                      settingIsOne(m_.options().loop.toStdString()));
    lastRow_ = row;
    if (!ahead)
        return;
    if (const auto path = pathOf_(*ahead); !path.isEmpty())
        pictures_.prefetch(path, visibleRegion(path));
}

} // namespace kelvaro
