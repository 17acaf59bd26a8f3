#pragma once
// The picture types the program opens, from one table (picturetypes.def): each
// type's endings, MIME type, decoder and whether the file list shows it always
// (the short list) or only when the user asks for every picture type. The file
// list, the command line, drops, the read-ahead, the slide shows and the companion
// tools all decide here. The "Show all picture types" choice is kept per user,
// beside the desktop's other settings, never in the program's settings file.

#include <QString>
#include <optional>
#include <span>
#include <string_view>

namespace kelvaro {

enum class PictureDecoder {
    jpeg,      // libjpeg-turbo (platform/jpegdecoder.h)
    qt,        // QImageReader, with the format's plugin
    heif,      // libheif
    avif,      // libavif
    jpegXl,    // libjxl
    cameraRaw, // the largest preview the camera embedded, through exiv2
    package,   // not a picture: a Kelvaro package, listed beside the pictures
};

struct PictureType {
    std::string_view name;     // as a sentence names it, with its article: "a PNG", "an AVIF"
    std::string_view endings;  // lower case, a space between
    std::string_view mimeType; //
    PictureDecoder decoder;
    bool shortList;
    std::string_view qtFormat; // QImageReader's name of the format, for the qt decoder
    std::string_view package;  // the Debian package that brings the decoder
};

std::span<const PictureType> pictureTypes();

// The type the name's ending after its last dot names, compared without case;
// nothing for a name without one.
const PictureType* pictureTypeOf(std::string_view name);

// Whether this computer has the type's decoder (a plugin or a codec may be missing).
bool hasDecoder(const PictureType& type);

// A name the file list shows on the short list: its type is on the short list,
// or, as earlier versions listed them, the name has a dot and ends in gif, jpg,
// bmp or kvf in any letter case ("a.xgif").
bool isListedName(std::string_view name);

// A name the file list shows with every type on: one of the short list, or one
// of any type in the table (one whose decoder is missing says so when picked).
bool isReadablePictureName(std::string_view name);

// Why the file at `path` is not opened from the command line or a drop, in words
// that name it; nothing when it is opened. With `showAllTypes` off only the short
// list opens (what the desktop entry declares).
std::optional<QString> refusalOf(const QString& path, bool showAllTypes);

// The words for a picture whose decoder this computer lacks.
QString lacksDecoderText(const QString& name, const QString& package);

bool loadShowAllPictureTypes();
void saveShowAllPictureTypes(bool on);

} // namespace kelvaro
