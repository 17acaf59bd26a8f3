#include "platform/picturereadahead.h"

#include "platform/pictureloader.h"

#include <QFileInfo>
#include <QPromise>
#include <QRunnable>
#include <memory>
#include <optional>

namespace kelvaro {
namespace {

constexpr int kDecoders = 2;

// Nothing for a picture larger than the whole budget: it would not be kept, and
// a decompression bomb is decoded only when the user asks for it.
std::optional<DecodedPicture> decodePicture(const QString& path, qint64 budgetBytes) {
    auto stamp = FileStamp::of(path);
    if (const auto size = declaredPictureSize(path); size && decodedBytes(*size) > budgetBytes)
        return std::nullopt;
    return DecodedPicture{std::move(stamp), loadPicture(path)};
}

qint64 bytesOf(const DecodedPicture& decoded) {
    return decoded.picture ? decoded.picture->sizeInBytes() : 0;
}

// One decode on a worker thread. It captures nothing but its own values; a job
// dropped before it begins cancels its future.
class DecodeJob final : public QRunnable {
public:
    DecodeJob(QString path, qint64 budgetBytes, QPromise<DecodedPicture> promise)
        : path_(std::move(path)), budgetBytes_(budgetBytes), promise_(std::move(promise)) {}

    void run() override {
        promise_.start();
        if (auto decoded = decodePicture(path_, budgetBytes_))
            promise_.addResult(std::move(*decoded));
        promise_.finish();
    }

private:
    QString path_;
    qint64 budgetBytes_;
    QPromise<DecodedPicture> promise_;
};

} // namespace

FileStamp FileStamp::of(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

PictureReadAhead::PictureReadAhead(qint64 budgetBytes) : done_(budgetBytes) {
    pool_.setMaxThreadCount(kDecoders);
}

PictureReadAhead::~PictureReadAhead() {
    pool_.clear();
    pool_.waitForDone();
}

void PictureReadAhead::dropQueued() {
    pool_.clear();
    std::erase_if(running_, [](const auto& entry) { return entry.second.isCanceled(); });
}

void PictureReadAhead::harvest() {
    for (auto it = running_.begin(); it != running_.end();) {
        auto& future = it->second;
        if (!future.isFinished()) {
            ++it;
            continue;
        }
        if (!future.isCanceled() && future.resultCount() > 0) {
            auto decoded = std::make_unique<DecodedPicture>(future.takeResult());
            const auto cost = std::max<qint64>(bytesOf(*decoded), 1);
            // A picture larger than the whole budget is not kept.
            done_.insert(it->first, decoded.release(), cost);
        }
        it = running_.erase(it);
    }
}

void PictureReadAhead::prefetch(const QString& path) {
    dropQueued();
    harvest();
    if (running_.contains(path) || done_.contains(path))
        return;
    QPromise<DecodedPicture> promise;
    running_.emplace(path, promise.future());
    pool_.start(new DecodeJob(path, done_.maxCost(), std::move(promise)));
}

Outcome<QImage> PictureReadAhead::take(const QString& path) {
    std::optional<DecodedPicture> decoded;
    if (const auto found = running_.find(path); found != running_.end()) {
        auto future = std::move(found->second);
        running_.erase(found);
        if (!future.isStarted()) {
            // Still waiting for a worker: loading it here is sooner.
            dropQueued();
        } else {
            future.waitForFinished();
            if (!future.isCanceled() && future.resultCount() > 0)
                decoded.emplace(future.takeResult());
        }
    } else if (const std::unique_ptr<DecodedPicture> held{done_.take(path)}) {
        decoded.emplace(std::move(*held));
    }
    if (decoded && decoded->stamp == FileStamp::of(path))
        return std::move(decoded->picture);
    return loadPicture(path);
}

void PictureReadAhead::clear() {
    dropQueued();
    running_.clear();
    done_.clear();
}

bool PictureReadAhead::isReady(const QString& path) {
    harvest();
    return done_.contains(path);
}

void PictureReadAhead::waitForDecodes() {
    pool_.waitForDone();
    harvest();
}

qint64 PictureReadAhead::heldBytes() {
    harvest();
    return done_.totalCost();
}

} // namespace kelvaro
