/*
 * Decides from a file's name, not its contents, which table row it belongs to, and from that row
 * whether the name is listed, readable or refused. pictureTypeOf does the lookup; isListedName
 * adds the old three-letter rule to it, isReadablePictureName widens that to the whole table, and
 * refusalOf joins both with the file's existence and hasDecoder into a sentence for the user. The
 * show-all choice is loaded and saved here, but refusalOf takes it as an argument and does not
 * read it.
 */
#include "platform/picturetypes.h"

#include "core/browserules.h"
#include "platform/avifdecoder.h"
#include "platform/heifdecoder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <algorithm>
#include <array>
#include <string>

namespace kelvaro {
namespace {

constexpr bool shortList = true;
constexpr bool allTypes = false;

// Each row of the included table becomes one initializer, so the macro must follow the field order
// of PictureType. The rows keep the table's order and pictureTypeOf takes the first match: an
// ending given in two rows belongs to the earlier one.
constexpr PictureType kTypes[] = {
#define PICTURE_TYPE(name, endings, mime, decoder, list, qtFormat, package)                        \
    {name, endings, mime, PictureDecoder::decoder, list, qtFormat, package},
#include "platform/picturetypes.def"
#undef PICTURE_TYPE
};

const QString kShowAllKey = QStringLiteral("fileList/showAllPictureTypes");

// A QSettings can be neither copied nor moved. Returning the temporary directly builds it in the
// caller; a named local here would not compile.
QSettings userSettings() {
    return QSettings(QStringLiteral("Kelvaro"), QStringLiteral("Kelvaro"));
}

// Changes A to Z alone, so the result does not depend on the locale and the bytes of other letters
// pass through untouched.
std::string lowered(std::string_view text) {
    std::string low(text);
    for (auto& c : low)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return low;
}

// Compares whole words: for "jpeg" in "jpg jpeg", the first word differs, it is cut off with its
// space, and the second matches, while "jp" matches neither.
bool hasEnding(std::string_view endings, std::string_view ending) {
    while (!endings.empty()) {
        const auto space = endings.find(' ');
        if (endings.substr(0, space) == ending)
            return true;
        if (space == std::string_view::npos)
            break;
        endings.remove_prefix(space + 1);
    }
    return false;
}

// Earlier versions listed a name by its last three letters alone.
bool endsInAnOldEnding(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kOld{"gif", "jpg", "bmp", "kvf"};
    // Below three letters the unsigned subtraction would wrap round and substr would throw.
    if (name.size() < 3)
        return false;
    const auto tail = lowered(name.substr(name.size() - 3));
    return std::find(kOld.begin(), kOld.end(), tail) != kOld.end();
}

} // namespace

std::span<const PictureType> pictureTypes() {
    return kTypes;
}

const PictureType* pictureTypeOf(std::string_view name) {
    const auto slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return nullptr;
    const auto ending = lowered(name.substr(dot + 1));
    const auto found = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& type) {
        return hasEnding(type.endings, ending);
    });
    return found == std::end(kTypes) ? nullptr : found;
}

bool hasDecoder(const PictureType& type) {
    switch (type.decoder) {
    case PictureDecoder::qt: {
        // Asked once: the plugins do not change while the program runs.
        static const auto formats = QImageReader::supportedImageFormats();
        return formats.contains(QByteArray(type.qtFormat.data(), qsizetype(type.qtFormat.size())));
    }
    case PictureDecoder::heif: {
        static const bool present = hasHeifDecoder();
        return present;
    }
    case PictureDecoder::avif: {
        static const bool present = hasAvifDecoder();
        return present;
    }
    case PictureDecoder::jpeg:
    case PictureDecoder::jpegXl:
    case PictureDecoder::cameraRaw:
    case PictureDecoder::package:
        break;
    }
    return true;
}

bool isListedName(std::string_view name) {
    const auto* type = pictureTypeOf(name);
    if (type && type->shortList)
        return true;
    // The dot may stand anywhere: "v1.2mygif" passes, "mygif" does not.
    return name.find('.') != std::string_view::npos && endsInAnOldEnding(name);
}

bool isReadablePictureName(std::string_view name) {
    return isListedName(name) || pictureTypeOf(name) != nullptr;
}

QString lacksDecoderText(const QString& name, const QString& package) {
    // Both texts go into one arg call, so a file name that itself holds "%2" is not filled in
    // again.
    return QStringLiteral("%1 needs a decoder this computer lacks: install %2.").arg(name, package);
}

std::optional<QString> refusalOf(const QString& path, bool showAllTypes) {
    const QFileInfo file(path);
    const auto name = file.fileName();
    const auto encoded = QFile::encodeName(name).toStdString();
    const auto* type = pictureTypeOf(encoded);
    if (!file.exists())
        return QStringLiteral("%1 cannot be found.").arg(path);
    if (!(showAllTypes ? isReadablePictureName(encoded) : isListedName(encoded))) {
        // A known type gets here only with showAllTypes off, since with it on each type in the
        // table is readable.
        if (type)
            return QStringLiteral("%1 is %2 picture; tick Image → Show all picture types to "
                                  "open it.")
                .arg(name, QString::fromUtf8(type->name.data(), qsizetype(type->name.size())));
        return QStringLiteral("%1 is not a picture.").arg(name);
    }
    // A name let through by its last three letters may have no type, and then no decoder is
    // checked.
    if (type && !hasDecoder(*type))
        return lacksDecoderText(
            name, QString::fromUtf8(type->package.data(), qsizetype(type->package.size())));
    return std::nullopt;
}

bool loadShowAllPictureTypes() {
    return userSettings().value(kShowAllKey, false).toBool();
}

void saveShowAllPictureTypes(bool on) {
    auto settings = userSettings();
    settings.setValue(kShowAllKey, on);
}

} // namespace kelvaro
