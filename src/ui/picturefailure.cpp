#include "ui/picturefailure.h"

#include "platform/failures.h"
#include "platform/picturetypes.h"
#include "storage/failures.h"

namespace kelvaro {

QString pictureFailureText(const Failure& why, const QString& name, const QString& handler) {
    if (why.is(FileFailure::fileNotFound))
        return QStringLiteral("%1 no longer exists. It may have been moved or deleted.").arg(name);
    if (why.is(PictureFailure::notAPicture))
        return QStringLiteral("There was an error with this image. It will not be displayed.");
    if (why.is(PictureFailure::loaderFailed) || why.is(PictureFailure::pictureTooLarge))
        return QStringLiteral("This image cannot be viewed.");
    if (why.is(PictureFailure::noDecoder))
        return lacksDecoderText(name, QString::fromStdString(why.message));
    return QStringLiteral("Error: %1 at %2").arg(why.number).arg(handler);
}

} // namespace kelvaro
