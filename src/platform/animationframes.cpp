#include "platform/animationframes.h"

#include "platform/avifdecoder.h"
#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/heifdecoder.h"
#include "platform/pictureloader.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

namespace kelvaro {
namespace {

// The bytes a file's first box takes, enough to tell an AVIF file.
constexpr qint64 kHeadBytes = 64;

std::unique_ptr<QImageReader> readerOf(QFile& file, qint64 budgetBytes) {
    auto reader = std::make_unique<QImageReader>(&file);
    reader->setAutoTransform(true);
    reader->setAllocationLimit(int((budgetBytes + (1 << 20) - 1) >> 20));
    return reader;
}

// The frames of a file QImageReader reads (GIF, WebP, MNG): it composes each
// frame onto the ones before it itself.
class ReaderFrames final : public AnimationFrames {
public:
    ReaderFrames(std::unique_ptr<QFile> file, std::unique_ptr<QImageReader> reader, int count,
                 int repeats, qint64 budgetBytes)
        : AnimationFrames(std::move(file), count, repeats), reader_(std::move(reader)),
          budgetBytes_(budgetBytes) {}

protected:
    Outcome<AnimationFrame> readFrame() override {
        QImage picture;
        if (!reader_->read(&picture) || picture.isNull())
            return Failure{PictureFailure::loaderFailed, reader_->errorString().toStdString()};
        // The delay is the frame's own once it is read.
        const int delay = reader_->nextImageDelay();
        toDisplay(picture);
        return AnimationFrame{std::move(picture), delay};
    }

    bool rewind() override {
        // Not every format jumps back: the reader starts over from the file's start.
        if (!file().seek(0))
            return false;
        reader_ = readerOf(file(), budgetBytes_);
        return reader_->canRead();
    }

private:
    // The conversion is made once for the profile the frames share.
    void toDisplay(QImage& picture) {
        const auto space = picture.colorSpace();
        if (!space.isValid())
            return;
        if (space != convertedFrom_) {
            convertedFrom_ = space;
            conversion_ = displayConversionFrom(space.iccProfile());
        }
        if (conversion_)
            convertPicture(picture, *conversion_);
    }

    std::unique_ptr<QImageReader> reader_;
    qint64 budgetBytes_;
    QColorSpace convertedFrom_;
    std::optional<ColourConversion> conversion_;
};

bool fitsBudget(QSize frame, qint64 budgetBytes) {
    return frame.isValid() && decodedBytes(frame) <= budgetBytes / kAnimationFramesHeld;
}

} // namespace

AnimationFrames::AnimationFrames(std::unique_ptr<QFile> file, int count, int repeats)
    : file_(std::move(file)), count_(count), repeats_(repeats) {}

AnimationFrames::~AnimationFrames() = default;

std::optional<Outcome<AnimationFrame>> AnimationFrames::next() {
    if (read_ == count_) {
        if (repeats_ >= 0 && repeated_ >= repeats_)
            return std::nullopt;
        if (!rewind())
            return Failure{PictureFailure::loaderFailed, "The animation cannot be read again."};
        ++repeated_;
        read_ = 0;
    }
    auto frame = readFrame();
    if (!frame)
        return frame;
    ++read_;
    auto& delay = frame.value().delayMs;
    if (delay < kShortestFrameMs)
        delay = kShortFrameMs;
    return frame;
}

std::unique_ptr<AnimationFrames> openAnimation(const QString& path, qint64 budgetBytes) {
    auto file = std::make_unique<QFile>(path);
    if (!openPictureFile(*file))
        return nullptr;
    if (isoPictureOf(file->peek(kHeadBytes)) == IsoPicture::avif) {
        const auto size = file->size();
        const uchar* mapped = size > 0 ? file->map(0, size) : nullptr;
        if (!mapped)
            return nullptr;
        // The mapping lasts as long as the file, which the frames keep.
        const QByteArrayView bytes(reinterpret_cast<const char*>(mapped), size);
        return openAvifFrames(std::move(file), bytes, budgetBytes);
    }
    auto reader = readerOf(*file, budgetBytes);
    if (!reader->supportsAnimation() || !fitsBudget(reader->size(), budgetBytes))
        return nullptr;
    const int count = reader->imageCount();
    if (count < 2)
        return nullptr;
    const int repeats = reader->loopCount();
    return std::make_unique<ReaderFrames>(std::move(file), std::move(reader), count, repeats,
                                          budgetBytes);
}

} // namespace kelvaro
