#include "platform/picturetypes.h"

#include "core/browserules.h"

#include <QImageReader>
#include <QSettings>
#include <set>
#include <string>

namespace kelvaro {
namespace {

const QString kShowAllKey = QStringLiteral("fileList/showAllPictureTypes");

QSettings userSettings() {
    return QSettings(QStringLiteral("Kelvaro"), QStringLiteral("Kelvaro"));
}

// Asked once: the plugins do not change while the program runs.
const std::set<std::string, std::less<>>& readableEndings() {
    static const auto endings = [] {
        std::set<std::string, std::less<>> all;
        for (const auto& format : QImageReader::supportedImageFormats())
            all.insert(format.toLower().toStdString());
        return all;
    }();
    return endings;
}

} // namespace

bool isReadablePictureName(std::string_view name) {
    if (isListedName(name))
        return true;
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return false;
    std::string ending(name.substr(dot + 1));
    for (auto& c : ending)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return readableEndings().contains(ending);
}

bool loadShowAllPictureTypes() {
    return userSettings().value(kShowAllKey, false).toBool();
}

void saveShowAllPictureTypes(bool on) {
    auto settings = userSettings();
    settings.setValue(kShowAllKey, on);
}

} // namespace kelvaro
