#pragma once
// The rules that turn one file of a folder into a package record. Texts are UTF-8.

#include "package/packagerecord.h"
#include "storage/descriptionstore.h"

#include <string>
#include <string_view>

namespace kelvaro {

// What the creation dialog's boxes and check boxes hold for a run.
struct PackageSource {
    std::string folder; // the source folder as typed; the description store's folder text
    std::string webUrl; // ending in "/"
    std::string homeUrl;
    std::string genericDescription;
    bool allowSave = false;
    bool loginRequired = false;
    bool mature = false;
    std::string creator;
};

// The files a source folder text names. The text is taken as a pattern followed
// by "*.*": the files of `folder` whose names begin with `prefix`. A text ending
// in "/" names every file of that folder; one typed without its closing "/"
// names the files of its parent folder that begin with its last part.
struct SourcePattern {
    std::string folder; // "" or ending in "/"
    std::string prefix;
};
SourcePattern sourcePattern(std::string_view typed);

// GIF and JPEG files make records: the last three characters of the name,
// lower-cased, are "gif" or "jpg".
bool isPackagePicture(std::string_view fileName);

// The record of one picture of the folder. Its description is the store's for
// the file in `source.folder`, or the generic one; `madeOn` is the date and time
// of making. The record number is given when the package is written.
PackageRecord packageRecord(const PackageSource& source, const DescriptionStore& store,
                            std::string_view fileName, std::string madeOn);

} // namespace kelvaro
