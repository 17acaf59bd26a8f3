/*
 * Words what the user reads about a picture that failed to show, or that shows damaged or reduced;
 * both functions only read what they are given and return new text.
 */
#include "ui/picturefailure.h"

#include "platform/failures.h"
#include "platform/picturetypes.h"
#include "storage/failures.h"
#include "ui/currentpicture.h"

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
    // Failures not matched above are told by number and handler only; the file's name and
    // why.message are left out.
    return QStringLiteral("Error: %1 at %2").arg(why.number).arg(handler);
}

QString shownPictureNote(const CurrentPicture& current) {
    QStringList notes;
    if (current.partRead())
        notes << QStringLiteral("The picture is damaged: only part of it could be read.");
    if (const auto& whole = current.reducedFrom()) {
        const auto shown = current.picture().size();
        // Each arg() fills the lowest-numbered marker left, so the calls must keep this order:
        // shown size first, then the whole's.
        notes << QStringLiteral("The picture is too large to hold whole: it is shown reduced "
                                "to %1 × %2 (its own size is %3 × %4).")
                     .arg(shown.width())
                     .arg(shown.height())
                     .arg(whole->width())
                     .arg(whole->height());
    }
    // A picture both damaged and reduced gets both sentences, damage first; with no notes the join
    // gives an empty string.
    return notes.join(QLatin1Char(' '));
}

} // namespace kelvaro
