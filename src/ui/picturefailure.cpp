#include "ui/picturefailure.h"

#include "platform/picturetypes.h"
#include "storage/failures.h"

namespace kelvaro {

QString pictureFailureText(const Failure& why, const QString& name, const QString& handler) {
    switch (why.number) {
    case failure::fileNotFound:
        return QStringLiteral("%1 no longer exists. It may have been moved or deleted.").arg(name);
    case failure::notAPicture:
        return QStringLiteral("There was an error with this image. It will not be displayed.");
    case failure::loaderFailed:
    case failure::pictureTooLarge:
        return QStringLiteral("This image cannot be viewed.");
    case failure::noDecoder:
        return lacksDecoderText(name, QString::fromStdString(why.message));
    default:
        return QStringLiteral("Error: %1 at %2").arg(why.number).arg(handler);
    }
}

bool fileVanished(const Failure& why) {
    return why.number == failure::fileNotFound;
}

} // namespace kelvaro
