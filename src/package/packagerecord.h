#pragma once
// Package files (.kvf): a plain sequence of 1532-byte records, one per picture.
// Texts are UTF-8 here; the file holds them as encoded Windows-1252 fields.

#include "storage/outcome.h"
#include "storage/recordfile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

inline constexpr std::size_t kPackageRecordLength = 1532;
// More records than any real package holds; a larger file is read this far.
inline constexpr std::size_t kMostPackageRecords = 1'000'000;

struct PackageRecord {
    std::int16_t recordNo = 0;
    std::string imageUrl;
    std::string imageName;
    std::string description;
    std::string homeUrl;
    bool allowSave = false;
    std::string madeOn;
    std::string creator;
    bool loginRequired = false;
    bool mature = false;

    bool operator==(const PackageRecord&) const = default;
};

// The raw records of a package file, in file order (a trailing partial record is
// dropped), up to kMostPackageRecords. Fails when the file cannot be opened or read.
Outcome<std::vector<std::string>> readPackageRecords(const std::filesystem::path& file);

// Passes each raw record of a package file to `visit`, a block at a time, up to
// kMostPackageRecords (see scanRecords).
Outcome<RecordScan> scanPackage(const std::filesystem::path& file,
                                const std::function<bool(std::string_view)>& visit);

// The raw records whose image name is `imageName`, in file order; a record whose
// name does not decode is passed over. Fails as scanPackage does, or
// (damagedField) when no record of the name was found but damaged ones were.
Outcome<std::vector<std::string>> readPackageRecordsNamed(const std::filesystem::path& file,
                                                          std::string_view imageName);

// Decoding one raw record. The image name alone is what listing a package needs.
Outcome<std::string> decodeImageName(std::string_view raw);
Outcome<PackageRecord> decodePackageRecord(std::string_view raw);

// The 1532 bytes of one record.
std::string encodePackageRecord(const PackageRecord& record);

// Writes a whole package: every record by position 1, 2, 3, ... The file is
// replaced atomically, so nothing of an older package survives behind it and a
// failed write leaves nothing half-written under the name.
Status writePackage(const std::filesystem::path& file, const std::vector<PackageRecord>& records);

} // namespace kelvaro
