/*
 * Runs decodes on worker threads and keeps the last few results. A decode asked for by prefetch()
 * sits in running_ until harvest() moves its result to done_, or until takeDecoded() or claim()
 * takes it over. Workers touch only their own job and its promise, while the maps and lists belong
 * to the calling thread; there is no lock, so a PictureReadAhead must be used from one thread.
 * Nothing announces a finished decode to the class: the methods that look at done_ call harvest()
 * first.
 */
#include "platform/picturereadahead.h"

#include "platform/pictureloader.h"

#include <QFileInfo>
#include <QPromise>
#include <QRunnable>
#include <algorithm>
#include <memory>

namespace kelvaro {
namespace {

constexpr int kDecoders = 2;
// The user's pick goes before any read-ahead still queued.
constexpr int kPickPriority = 1;

// One decode on a worker thread. It captures nothing but its own values; a job
// dropped before it begins cancels its future, and a job whose future is
// cancelled stops (a JPEG between rows) and gives no result.
class DecodeJob final : public QRunnable {
public:
    // `skipAboveBytes`: a picture declaring more decoded bytes gives no result
    // (0: none is skipped).
    // `visible`: only this part is decoded when the file lets it (empty: all).
    DecodeJob(QString path, qint64 skipAboveBytes, QRect visible, QPromise<DecodedPicture> promise)
        : path_(std::move(path)), skipAboveBytes_(skipAboveBytes), visible_(visible),
          promise_(std::move(promise)) {}

    void run() override {
        // From here on the future reports isStarted(), by which takeDecoded() and claim() tell a
        // running decode from a queued one.
        promise_.start();
        if (!promise_.isCanceled() && !skipped()) {
            // Stamped before the first read: if the file changes during the decode, the stamp is
            // the older one and the comparison on handing out fails.
            auto stamp = FileStamp::of(path_);
            const auto stop = [this] { return promise_.isCanceled(); };
            DecodedPicture decoded{std::move(stamp), Failure{}, {}};
            // A part is of use only with the size of the whole beside it, so without a declared
            // size no region is tried and the picture is decoded whole.
            const auto whole = visible_.isEmpty() ? std::nullopt : declaredPictureSize(path_);
            auto part = whole ? loadVisibleRegion(path_, visible_, stop) : std::nullopt;
            if (part) {
                decoded.picture = std::move(*part);
                decoded.whole = *whole;
            } else {
                decoded.picture = loadPicture(path_, pictureBudgetBytes(), stop);
            }
            // A stopped JPEG comes back as a loaderFailed failure; leaving it out keeps it from
            // being taken for a damaged file.
            if (!promise_.isCanceled())
                promise_.addResult(std::move(decoded));
        }
        // Reached on every path, with or without a result, so whoever waits on the future is
        // released and has to check resultCount() before taking.
        promise_.finish();
    }

private:
    // With the default limit of 167,772,160 bytes, 8000 x 5000 pixels (160,000,000 bytes) are
    // decoded and 10000 x 5000 (200,000,000) are skipped. A file that declares no size is not
    // skipped.
    bool skipped() const {
        if (skipAboveBytes_ <= 0)
            return false;
        const auto size = declaredPictureSize(path_);
        return size && decodedBytes(*size) > skipAboveBytes_;
    }

    QString path_;
    qint64 skipAboveBytes_;
    QRect visible_;
    QPromise<DecodedPicture> promise_;
};

QFuture<DecodedPicture> startDecode(QThreadPool& pool, const QString& path, qint64 skipAboveBytes,
                                    int priority, QRect visible = {}) {
    QPromise<DecodedPicture> promise;
    // The future has to be taken before the promise moves into the job. The pool deletes the job
    // once it has run or is cleared from the queue.
    auto future = promise.future();
    pool.start(new DecodeJob(path, skipAboveBytes, visible, std::move(promise)), priority);
    return future;
}

} // namespace

QFuture<Outcome<QImage>> loadPictureLater(const QString& path) {
    // Shared, as the pool takes copyable work only.
    auto promise = std::make_shared<QPromise<Outcome<QImage>>>();
    auto future = promise->future();
    QThreadPool::globalInstance()->start([path, promise] {
        promise->start();
        auto picture =
            loadPicture(path, pictureBudgetBytes(), [&] { return promise->isCanceled(); });
        if (!promise->isCanceled())
            promise->addResult(std::move(picture));
        promise->finish();
    });
    return future;
}

// A missing file gives the default stamp, and two such stamps are equal, so a held "file not
// found" stays valid until the file appears.
FileStamp FileStamp::of(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

PictureReadAhead::PictureReadAhead(qint64 pictureBytes, int pictures)
    : pictureBytes_(pictureBytes), mostHeld_(pictures) {
    pool_.setMaxThreadCount(kDecoders);
}

// Cancelling only asks: a decoder that does not look at the stop callback runs to its end, and the
// destructor waits that long.
PictureReadAhead::~PictureReadAhead() {
    clear();
    pool_.waitForDone();
}

// Clearing the pool destroys the queued jobs together with their promises, which cancels their
// futures; that is how their entries in running_ are recognised.
void PictureReadAhead::dropQueued() {
    pool_.clear();
    std::erase_if(running_, [](const auto& entry) { return entry.second.future.isCanceled(); });
}

void PictureReadAhead::stopAllBut(const QString& path) {
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->first == path || it->first == wanted_) {
            ++it;
            continue;
        }
        it->second.future.cancel();
        it = running_.erase(it);
    }
    if (claimedPath_ != path && claimed_.isValid())
        claimed_.cancel();
}

// takeResult() empties the future, so its entry has to go at once. A decode that finished without
// a result, skipped or cancelled, is simply forgotten, and a later prefetch() may start it again.
void PictureReadAhead::harvest() {
    for (auto it = running_.begin(); it != running_.end();) {
        auto& future = it->second.future;
        if (!future.isFinished()) {
            ++it;
            continue;
        }
        if (!future.isCanceled() && future.resultCount() > 0)
            hold(it->first, future.takeResult());
        it = running_.erase(it);
    }
}

// Holds at most one entry for a path, the newest at the back. With two places and A, B held,
// adding C drops A; a count of zero or less holds nothing.
void PictureReadAhead::hold(const QString& path, DecodedPicture picture) {
    std::erase_if(done_, [&](const Held& held) { return held.first == path; });
    done_.emplace_back(path, std::move(picture));
    if (done_.size() > size_t(std::max(mostHeld_, 0)))
        done_.erase(done_.begin(), done_.end() - std::max(mostHeld_, 0));
}

void PictureReadAhead::prefetch(const QString& path, QRect visible) {
    dropQueued();
    harvest();
    // Set even when the picture is already held or running, since keep() and stopAllBut() spare
    // the path named here.
    wanted_ = path;
    if (running_.contains(path) || isReady(path))
        return;
    running_.emplace(
        path, Running{startDecode(pool_, path, pictureBytes_, 0, visible), !visible.isEmpty()});
}

DecodedPicture PictureReadAhead::takeDecoded(const QString& path) {
    if (const auto found = running_.find(path); found != running_.end()) {
        auto running = std::move(found->second);
        running_.erase(found);
        auto& future = running.future;
        if (!future.isStarted() || running.part) {
            // Still waiting for a worker, or decoding a part: loading it here is sooner.
            future.cancel();
            dropQueued();
        } else {
            // A whole decode already running is waited for, as starting over would lose its
            // progress. If it brings no result, or the file has changed since, the direct load
            // below takes over.
            future.waitForFinished();
            if (!future.isCanceled() && future.resultCount() > 0) {
                auto decoded = future.takeResult();
                if (decoded.stamp == FileStamp::of(path))
                    return decoded;
            }
        }
    } else if (auto held = takeReady(path); held && held->whole.isEmpty()) {
        return std::move(*held);
    }
    // The last resort decodes on the calling thread, with the stamp again taken before the load.
    auto stamp = FileStamp::of(path);
    return {std::move(stamp), loadPicture(path), {}};
}

Outcome<QImage> PictureReadAhead::take(const QString& path) {
    return takeDecoded(path).picture;
}

// The entry leaves done_ even when its stamp no longer matches, so an outdated picture is dropped
// at the first attempt to take it.
std::optional<DecodedPicture> PictureReadAhead::takeReady(const QString& path) {
    harvest();
    const auto found = std::find_if(done_.begin(), done_.end(),
                                    [&](const Held& held) { return held.first == path; });
    if (found == done_.end())
        return std::nullopt;
    auto held = std::move(found->second);
    done_.erase(found);
    if (held.stamp != FileStamp::of(path))
        return std::nullopt;
    return held;
}

// Does not look into done_: a caller who would accept a held picture asks takeReady() first.
// Claiming the same path again while its decode is pending returns the same future instead of
// starting a second one.
QFuture<DecodedPicture> PictureReadAhead::claim(const QString& path) {
    harvest();
    stopAllBut(path);
    if (claimedPath_ == path && claimed_.isValid() && !claimed_.isFinished() &&
        !claimed_.isCanceled())
        return claimed_;
    claimedPath_ = path;
    if (const auto found = running_.find(path); found != running_.end()) {
        auto future = std::move(found->second.future);
        const bool part = found->second.part;
        running_.erase(found);
        if (future.isStarted() && !part) {
            claimed_ = future;
            return future;
        }
        // Queued behind others, or decoding only a part: a job of the pick's own goes first.
        future.cancel();
    }
    // A limit of 0 skips no picture for its size, and with no region given the whole picture is
    // decoded.
    claimed_ = startDecode(pool_, path, 0, kPickPriority);
    return claimed_;
}

// With B prefetched and A, B held, keeping C leaves B and C.
void PictureReadAhead::keep(const QString& path, DecodedPicture picture) {
    harvest();
    std::erase_if(done_, [&](const Held& held) { return held.first != wanted_; });
    hold(path, std::move(picture));
}

void PictureReadAhead::clear() {
    dropQueued();
    for (auto& [path, running] : running_)
        running.future.cancel();
    running_.clear();
    if (claimed_.isValid())
        claimed_.cancel();
    claimed_ = {};
    claimedPath_.clear();
    wanted_.clear();
    done_.clear();
}

// Harvesting first lets finished decodes go as well; otherwise the next harvest() would bring them
// into done_ again.
void PictureReadAhead::dropHeld() {
    harvest();
    done_.clear();
}

// Does not compare stamps, so takeReady() can still give nothing when the file has changed.
bool PictureReadAhead::isReady(const QString& path) {
    harvest();
    return std::any_of(done_.begin(), done_.end(),
                       [&](const Held& held) { return held.first == path; });
}

void PictureReadAhead::waitForDecodes() {
    pool_.waitForDone();
    harvest();
}

int PictureReadAhead::heldPictures() {
    harvest();
    return int(done_.size());
}

qint64 PictureReadAhead::heldBytes() {
    harvest();
    qint64 bytes = 0;
    for (const auto& [path, held] : done_) {
        // A held failure takes up a place in done_ but has no pixels to count.
        if (held.picture)
            bytes += held.picture->sizeInBytes();
    }
    return bytes;
}

} // namespace kelvaro
