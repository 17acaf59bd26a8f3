#include "package/packagebuilder.h"

#include "storage/utf8.h"

#include <optional>

namespace kelvaro {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

SourcePattern sourcePattern(std::string_view typed) {
    const std::size_t nameStart = typed.rfind('/') + 1; // npos + 1 == 0
    return {std::string(typed.substr(0, nameStart)), std::string(typed.substr(nameStart))};
}

bool isPackagePicture(std::string_view fileName) {
    // Both endings are ASCII, so comparing the last three bytes compares the last
    // three characters.
    if (fileName.size() < 3) {
        return false;
    }
    std::string ending(fileName.substr(fileName.size() - 3));
    for (char& c : ending) {
        c = lower(c);
    }
    return ending == "gif" || ending == "jpg";
}

PackageRecord packageRecord(const PackageSource& source, const DescriptionStore& store,
                            std::string_view fileName, std::string madeOn) {
    PackageRecord record;
    record.imageUrl = source.webUrl + std::string(fileName);
    // A name of four characters or fewer ("xgif") leaves an empty image name.
    record.imageName = std::string(fileName.substr(0, utf8StartOfLast(fileName, 4).value_or(0)));
    record.description = store.findDescription(fileName, source.folder);
    if (record.description.empty()) {
        record.description = source.genericDescription;
    }
    record.homeUrl = source.homeUrl;
    record.allowSave = source.allowSave;
    record.madeOn = std::move(madeOn);
    record.creator = source.creator;
    record.loginRequired = source.loginRequired;
    record.mature = source.mature;
    return record;
}

} // namespace kelvaro
