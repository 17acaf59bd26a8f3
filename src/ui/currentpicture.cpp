/*
 * State is stored before the signal goes out, so slots that read it back find the new values.
 */
#include "ui/currentpicture.h"

namespace kelvaro {

QString PictureFile::plainFolder() const {
    // Only the last two characters go: "/a/./" becomes "/a/".
    if (folder.endsWith(QLatin1String("/./")))
        return folder.chopped(2);
    return folder;
}

CurrentPicture::CurrentPicture(QObject* parent) : QObject(parent) {}

quint64 CurrentPicture::choose(std::optional<PictureFile> file) {
    ++pick_;
    file_ = std::move(file);
    description_.clear();
    emit fileChosen();
    return pick_;
}

void CurrentPicture::showFirst(QPixmap first) {
    picture_ = std::move(first);
    shownPick_ = 0;
    shown_ = false;
    partRead_ = false;
    emit firstPictureSet();
}

void CurrentPicture::show(QPixmap picture, bool partRead, std::optional<QSize> reducedFrom) {
    picture_ = std::move(picture);
    shownPick_ = pick_;
    shown_ = true;
    partRead_ = partRead;
    reducedFrom_ = reducedFrom;
    emit pictureChanged();
}

void CurrentPicture::showFrame(QPixmap frame) {
    picture_ = std::move(frame);
    emit frameShown();
}

void CurrentPicture::showPart(PicturePart part) {
    emit partShown(part);
}

void CurrentPicture::dropPart() {
    // showPart stored nothing, so picture_ still holds the picture from before the part and the
    // views only need to read it again.
    emit pictureChanged();
}

void CurrentPicture::cutTo(QRect region) {
    picture_ = picture_.copy(region);
    // Emitted ahead of pictureChanged so that copies of the whole can go before the views take the
    // cut one.
    emit pictureCut();
    emit pictureChanged();
}

void CurrentPicture::setDescription(QString description) {
    description_ = std::move(description);
    emit descriptionChanged();
}

} // namespace kelvaro
