/*
 * Converts package records between their fixed 1532-byte form and PackageRecord, and reads and
 * writes the package files that hold them. Reading has two stages: the file functions hand out raw
 * records, and the caller decodes each one, either its image name alone or the whole record.
 * Damage in one record therefore surfaces only when that record is decoded. Writing encodes the
 * records into one buffer and replaces the file under a lock.
 */
#include "package/packagerecord.h"

#include "storage/failures.h"
#include "storage/filelock.h"
#include "storage/leftovers.h"
#include "storage/recordfile.h"

namespace kelvaro {

namespace {

// Numbers and flags take 2 bytes and texts span 254, so the image address at 2 ends where the name
// starts, 2 + 254 = 256. Encoding and decoding share these offsets; moving one makes existing
// packages unreadable.
constexpr std::size_t kRecordNoOffset = 0;
constexpr std::size_t kImageUrlOffset = 2;
constexpr std::size_t kImageNameOffset = 256;
constexpr std::size_t kDescriptionOffset = 510;
constexpr std::size_t kHomeUrlOffset = 764;
constexpr std::size_t kAllowSaveOffset = 1018;
constexpr std::size_t kMadeOnOffset = 1020;
constexpr std::size_t kCreatorOffset = 1274;
constexpr std::size_t kLoginRequiredOffset = 1528;
constexpr std::size_t kMatureOffset = 1530;
static_assert(kMatureOffset + 2 == kPackageRecordLength);

Failure damaged(const char* field) {
    return Failure{FileFailure::damagedField,
                   std::string("The package record's ") + field + " does not decode."};
}

Failure notWhole() {
    return Failure{FileFailure::damagedField, "The package record is not whole."};
}

} // namespace

Outcome<std::vector<std::string>> readPackageRecords(const std::filesystem::path& file) {
    auto records = readRecords(file, kPackageRecordLength, kMostPackageRecords);
    if (!records) {
        return records.failure();
    }
    return std::move(records->list);
}

Outcome<RecordScan> scanPackage(const std::filesystem::path& file,
                                const std::function<bool(std::string_view)>& visit) {
    return scanRecords(file, kPackageRecordLength, kMostPackageRecords, visit);
}

// Decodes just the name of each record and returns the matches raw, in file order and with
// duplicates kept; the loader relies on that order to take the last.
Outcome<std::vector<std::string>> readPackageRecordsNamed(const std::filesystem::path& file,
                                                          std::string_view imageName) {
    std::vector<std::string> named;
    bool damagedSeen = false;
    const auto scan = scanPackage(file, [&](std::string_view raw) {
        const auto name = decodeImageName(raw);
        // An unreadable name is remembered but does not end the scan, as the wanted record may
        // come later.
        damagedSeen = damagedSeen || !name;
        if (name && *name == imageName) {
            named.emplace_back(raw);
        }
        return true;
    });
    if (!scan) {
        return scan.failure();
    }
    // Damage counts only when nothing matched, since the damaged record may be the wanted one.
    // With names "a", unreadable and "b", asking for "b" gives one record, while "c" gives a
    // failure. Without damage, no match is an empty list.
    if (named.empty() && damagedSeen) {
        return damaged("image name");
    }
    return named;
}

Outcome<std::string> decodeImageName(std::string_view raw) {
    // Checked first because the fields are read at fixed offsets; bytes past the record length are
    // ignored.
    if (raw.size() < kPackageRecordLength) {
        return notWhole();
    }
    auto name = readTextField(raw, kImageNameOffset);
    if (!name) {
        return damaged("image name");
    }
    return std::move(*name);
}

Outcome<PackageRecord> decodePackageRecord(std::string_view raw) {
    if (raw.size() < kPackageRecordLength) {
        return notWhole();
    }
    PackageRecord record;
    record.recordNo = readInt16(raw, kRecordNoOffset);
    const struct {
        std::size_t offset;
        std::string* text;
        const char* name;
    } texts[] = {
        {kImageUrlOffset, &record.imageUrl, "image address"},
        {kImageNameOffset, &record.imageName, "image name"},
        {kDescriptionOffset, &record.description, "description"},
        {kHomeUrlOffset, &record.homeUrl, "home address"},
        {kMadeOnOffset, &record.madeOn, "date of making"},
        {kCreatorOffset, &record.creator, "creator"},
    };
    // The first text that does not decode fails the whole record, so table order decides which
    // field the message names.
    for (const auto& field : texts) {
        auto text = readTextField(raw, field.offset);
        if (!text) {
            return damaged(field.name);
        }
        *field.text = std::move(*text);
    }
    record.allowSave = readFlag(raw, kAllowSaveOffset);
    record.loginRequired = readFlag(raw, kLoginRequiredOffset);
    record.mature = readFlag(raw, kMatureOffset);
    return record;
}

std::string encodePackageRecord(const PackageRecord& record) {
    std::string raw(kPackageRecordLength, ' ');
    writeInt16(raw, kRecordNoOffset, record.recordNo);
    writeTextField(raw, kImageUrlOffset, record.imageUrl);
    writeTextField(raw, kImageNameOffset, record.imageName);
    writeTextField(raw, kDescriptionOffset, record.description);
    writeTextField(raw, kHomeUrlOffset, record.homeUrl);
    writeFlag(raw, kAllowSaveOffset, record.allowSave);
    writeTextField(raw, kMadeOnOffset, record.madeOn);
    writeTextField(raw, kCreatorOffset, record.creator);
    writeFlag(raw, kLoginRequiredOffset, record.loginRequired);
    writeFlag(raw, kMatureOffset, record.mature);
    return raw;
}

Status writePackage(const std::filesystem::path& file, const std::vector<PackageRecord>& records) {
    std::string bytes;
    bytes.reserve(records.size() * kPackageRecordLength);
    std::size_t position = 0;
    // Taken by copy, so the number is set without touching the caller's record, and whatever
    // number it held is ignored. The 32768th record holds -32768, the 65537th holds 1.
    for (PackageRecord record : records) {
        // Record k holds k; past 32767 the number wraps, which no reader minds.
        record.recordNo = static_cast<std::int16_t>(static_cast<std::uint16_t>(++position));
        bytes += encodePackageRecord(record);
    }
    return withFileLock(file, [&] {
        removeLeftoversOf(file);
        return writeFileAtomically(file, bytes);
    });
}

} // namespace kelvaro
