#pragma once
// The description store: the folder data/ holding one record file per picture
// name (the name less its last four characters, then ".dat"), 1018-byte records.
// A record belongs to a picture when its file name equals the picture's exactly
// and its folder names the same folder: "/a/./" and "/a/b/../" are "/a/", so a
// picture described as reached one way is found as reached any other. Texts are
// UTF-8.

#include "storage/outcome.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

inline constexpr std::size_t kDescriptionRecordLength = 1018;
// One store file holds the records of one picture name in every folder; a file
// with more is larger than any the program makes and is read only this far.
inline constexpr std::size_t kMostDescriptionRecords = 100'000;

struct DescriptionRecord {
    std::string fileName;
    std::string folder;
    std::string description;
    std::string keywords;

    bool operator==(const DescriptionRecord&) const = default;
};

// The one form of a folder text the store writes: no "." or ".." segments, no
// doubled "/", ending in "/". Decided on the text alone; the file system is not
// asked.
std::string canonicalFolder(std::string_view folder);

class DescriptionStore {
public:
    explicit DescriptionStore(std::filesystem::path dataFolder);

    // The store file of a picture name, or nothing when the name has fewer than
    // four characters or would lead outside the data folder.
    std::optional<std::filesystem::path> storeFile(std::string_view fileName) const;

    // The description of the picture, or "" when it has none. The last matching
    // record wins; a damaged record ends the lookup with what was found so far.
    std::string findDescription(std::string_view fileName, std::string_view folder) const;

    // Description and keywords of the picture's record, for editing.
    std::optional<DescriptionRecord> load(std::string_view fileName, std::string_view folder) const;

    // Stores the picture's record under its canonical folder: replaces its own
    // record (also one kept under another spelling of the folder), keeps every
    // other picture's record of a shared store file; the file is replaced
    // atomically.
    // Refuses (badName) a name or folder whose record field would not hold it
    // whole, as it would then be another picture's key, and (tooLarge) a
    // description or keywords that do not fit, or a store file beyond the bound.
    Status write(const DescriptionRecord& record) const;

    // Every record of every store file (*.dat) in file-system order, records in
    // file order. A file that cannot be read, or a record that does not decode,
    // is passed over. Return false from `visit` to stop. Gives the store files
    // that were read only up to kMostDescriptionRecords.
    std::vector<std::filesystem::path>
    forEachRecord(const std::function<bool(const DescriptionRecord&)>& visit) const;

private:
    std::filesystem::path dataFolder_;
};

} // namespace kelvaro
