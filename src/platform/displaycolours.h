#pragma once
// Pictures in true colours: a picture whose file embeds a colour profile is
// converted into the display's colours as it is decoded, once, so that painting
// it costs nothing more. The display's profile is the monitor's where the desktop
// publishes one (on X, the root window's `_ICC_PROFILE`), else sRGB. Untagged
// pictures are taken as sRGB already and left as they are. A converted picture
// carries no colour space: its pixels are the display's.

#include "colour/colourconversion.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace kelvaro {

// The display's colours, read once, when first asked for.
const DisplayColours& displayColours();

// How to convert a picture with `profile` (ICC bytes) embedded; nothing when it
// needs none.
std::optional<ColourConversion> displayConversionFrom(QByteArrayView profile);

// Converts a decoded picture with `profile` embedded in place.
void toDisplayColours(QImage& picture, QByteArrayView profile);
// The same for a picture tagged with a colour space, as the toolkit's readers tag
// the pictures whose files embed one.
void toDisplayColours(QImage& picture);
// Converts a decoded picture by `conversion`; a large one on every core.
void convertPicture(QImage& picture, const ColourConversion& conversion);

} // namespace kelvaro
