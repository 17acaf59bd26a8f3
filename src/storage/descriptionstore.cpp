/*
 * Keeps picture descriptions in record files that several pictures may share, and finds, replaces
 * and lists the records. A file name leads to its store file through storeFile; inside it a
 * PictureKey, the name with the canonical folder, decides through belongsTo which records are the
 * picture's. Lookups scan the file with lastMatch, while write reads it whole under a lock,
 * changes or appends the picture's record and writes everything back. forEachRecord needs no key
 * and walks the whole data folder.
 */
#include "storage/descriptionstore.h"

#include "storage/failures.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "storage/utf8.h"

#include <system_error>

namespace kelvaro {

namespace {

// The record number takes two bytes and each text field 254: 2 + 254 = 256, and so on up to 764 +
// 254 = 1018, which is kDescriptionRecordLength. Moving an offset would make existing files
// unreadable.
constexpr std::size_t kRecordNoOffset = 0;
constexpr std::size_t kFileNameOffset = 2;
constexpr std::size_t kFolderOffset = 256;
constexpr std::size_t kDescriptionOffset = 510;
constexpr std::size_t kKeywordsOffset = 764;
constexpr std::size_t kExtensionLength = 4; // the characters a store file name drops
constexpr const char* kStoreExtension = ".dat";

// A picture's file name and canonical folder as its record holds them. A name
// or folder its field cannot hold whole has no key: cut, it would be another's.
struct PictureKey {
    // Both texts go through asStored first, because belongsTo compares them with texts read back
    // from a record.
    static std::optional<PictureKey> of(std::string_view fileName, std::string_view folder) {
        if (!fitsTextField(fileName) || !fitsTextField(folder)) {
            return std::nullopt;
        }
        return PictureKey{asStored(fileName), canonicalFolder(asStored(folder))};
    }
    std::string fileName;
    std::string folder;
};

std::string tooLong(const char* what, std::string_view text) {
    return "The " + std::string(what) + " \"" + std::string(text) +
           "\" is too long for the description store, which holds 251 characters (a "
           "character outside Windows-1252 takes up to ten).";
}

std::string tooManyRecords(const std::filesystem::path& file) {
    return "The description file " + file.string() + " holds more than " +
           std::to_string(kMostDescriptionRecords) +
           " records, more than any the program makes; it is left as it is.";
}

// Sets `damaged` on each call, so that a false result can be told apart: another picture's record,
// or one whose key cannot be read. The record's folder is made canonical too, so one kept under
// "/a/./" matches the key "/a/".
bool belongsTo(std::string_view record, const PictureKey& key, bool& damaged) {
    const auto name = readTextField(record, kFileNameOffset);
    const auto place = readTextField(record, kFolderOffset);
    damaged = !name || !place;
    return !damaged && *name == key.fileName && canonicalFolder(*place) == key.folder;
}

// `position` counts from 1, so callers pass the index plus one. The lookups here go by name and
// folder and do not read this number.
std::string encodeRecord(const DescriptionRecord& record, std::size_t position) {
    std::string bytes(kDescriptionRecordLength, ' ');
    writeInt16(bytes, kRecordNoOffset, static_cast<std::int16_t>(position));
    writeTextField(bytes, kFileNameOffset, record.fileName);
    writeTextField(bytes, kFolderOffset, record.folder);
    writeTextField(bytes, kDescriptionOffset, record.description);
    writeTextField(bytes, kKeywordsOffset, record.keywords);
    return bytes;
}

// Every record of a store file up to the first damaged one; the last one that
// belongs to the picture wins.
std::optional<DescriptionRecord> lastMatch(const std::filesystem::path& file,
                                           std::string_view fileName, std::string_view folder,
                                           bool withKeywords) {
    const auto key = PictureKey::of(fileName, folder);
    if (!key) {
        return std::nullopt;
    }
    std::optional<DescriptionRecord> found;
    // The callback returns true to go on and false to end the scan. The scan's own result is not
    // looked at, so a file that cannot be read shows to the caller just as whatever was found by
    // then.
    scanRecords(
        file, kDescriptionRecordLength, kMostDescriptionRecords, [&](std::string_view record) {
            bool damaged = false;
            if (!belongsTo(record, *key, damaged)) {
                // Another picture's record is stepped over; a damaged one ends the scan.
                return !damaged;
            }
            auto description = readTextField(record, kDescriptionOffset);
            if (!description) {
                return false;
            }
            // The description is taken before the keywords are read: damaged
            // keywords leave the new description with the keywords found before.
            if (!found) {
                // The result carries the name and folder as the caller spelled them, not as the
                // record does.
                found = DescriptionRecord{std::string(fileName), std::string(folder), {}, {}};
            }
            found->description = std::move(*description);
            // Without this flag the keywords stay empty, and damaged ones cannot end the lookup.
            if (withKeywords) {
                auto keywords = readTextField(record, kKeywordsOffset);
                if (!keywords) {
                    return false;
                }
                found->keywords = std::move(*keywords);
            }
            return true;
        });
    return found;
}

// All four fields must decode, unlike in lastMatch, which can use a description whose keywords are
// damaged.
std::optional<DescriptionRecord> decodeRecord(std::string_view bytes) {
    auto fileName = readTextField(bytes, kFileNameOffset);
    auto folder = readTextField(bytes, kFolderOffset);
    auto description = readTextField(bytes, kDescriptionOffset);
    auto keywords = readTextField(bytes, kKeywordsOffset);
    if (!fileName || !folder || !description || !keywords) {
        return std::nullopt;
    }
    return DescriptionRecord{std::move(*fileName), std::move(*folder), std::move(*description),
                             std::move(*keywords)};
}

} // namespace

// Splits at "/" and keeps a stack of segments: for "/a/b/../c" it pushes a and b, ".." takes b
// off, c is pushed, and the result is "/a/c/". A ".." with nothing left to take off is dropped, so
// "/../a" gives "/a/". An empty text gives "/", and a relative one gets a leading "/".
std::string canonicalFolder(std::string_view folder) {
    std::vector<std::string_view> segments;
    while (!folder.empty()) {
        const auto end = folder.find('/');
        const auto segment = folder.substr(0, end);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        // Needed before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (end == std::string_view::npos)
            break;
        folder.remove_prefix(end + 1);
    }
    std::string canonical = "/";
    for (const auto segment : segments) {
        canonical += segment;
        canonical += '/';
    }
    return canonical;
}

DescriptionStore::DescriptionStore(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

// "photo.jpg" and "photo.png" both give "photo.dat", which is why the records inside hold the full
// file name. The cut is by characters and not at the dot, so "photo.jpeg" gives "photo..dat".
std::optional<std::filesystem::path> DescriptionStore::storeFile(std::string_view fileName) const {
    // A file name from a folder listing is one path component; anything else
    // (it can come from the command line) must not lead outside the store.
    if (fileName.find('/') != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const auto stemEnd = utf8StartOfLast(fileName, kExtensionLength);
    if (!stemEnd) {
        return std::nullopt;
    }
    const std::filesystem::path name = std::string(fileName.substr(0, *stemEnd)) + kStoreExtension;
    if (name != name.filename() || name == "." || name == "..") {
        return std::nullopt;
    }
    return dataFolder_ / name;
}

std::string DescriptionStore::findDescription(std::string_view fileName,
                                              std::string_view folder) const {
    const auto file = storeFile(fileName);
    if (!file) {
        return {};
    }
    auto found = lastMatch(*file, fileName, folder, false);
    return found ? std::move(found->description) : std::string();
}

std::optional<DescriptionRecord> DescriptionStore::load(std::string_view fileName,
                                                        std::string_view folder) const {
    const auto file = storeFile(fileName);
    if (!file) {
        return std::nullopt;
    }
    return lastMatch(*file, fileName, folder, true);
}

// The checks on the record's own texts come before the lock is taken, so a refused record leaves
// the store file untouched.
Status DescriptionStore::write(const DescriptionRecord& record) const {
    const auto file = storeFile(record.fileName);
    if (!file) {
        return Failure{FileFailure::badName,
                       "No store file can be made for the name \"" + record.fileName + "\"."};
    }
    const auto key = PictureKey::of(record.fileName, record.folder);
    // The folder is checked again in canonical form because that can be longer: "/a" becomes
    // "/a/", so a text that just fitted may no longer do so.
    if (!key || !fitsTextField(key->folder)) {
        return Failure{FileFailure::badName, fitsTextField(record.fileName)
                                                 ? tooLong("folder", record.folder)
                                                 : tooLong("file name", record.fileName)};
    }
    if (!fitsTextField(record.description)) {
        return Failure{FileFailure::tooLarge, tooLong("description", record.description)};
    }
    if (!fitsTextField(record.keywords)) {
        return Failure{FileFailure::tooLarge, tooLong("keyword text", record.keywords)};
    }
    // The file is read again under its lock, so that what another writer saved
    // since is kept.
    return withFileLock(*file, [&]() -> Status {
        // Stays empty when the file does not exist yet, and the file then starts with this one
        // record.
        std::vector<std::string> records;
        if (auto existing = readRecords(*file, kDescriptionRecordLength, kMostDescriptionRecords)) {
            if (existing->cut) {
                // Writing now would drop the records beyond the bound.
                return Failure{FileFailure::tooLarge, tooManyRecords(*file)};
            }
            records = std::move(existing->list);
        } else if (!existing.failure().is(FileFailure::fileNotFound)) {
            // Writing now would lose the records of the other pictures in the file.
            return existing.failure();
        }
        // The picture's own record is replaced where it stands, under the canonical
        // folder, also where an earlier version kept it under another spelling of the
        // folder. A record that does not decode may be another picture's: it is kept.
        const DescriptionRecord canonical{record.fileName, key->folder, record.description,
                                          record.keywords};
        bool replaced = false;
        // Goes on after a match, so that several records of the same picture, say under "/a/" and
        // "/a/b/../", all get the new text. Otherwise lastMatch could still return an old one, as
        // the last match wins.
        for (std::size_t i = 0; i < records.size(); ++i) {
            bool damaged = false;
            if (belongsTo(records[i], *key, damaged)) {
                records[i] = encodeRecord(canonical, i + 1);
                replaced = true;
            }
        }
        // With two records of other pictures in the file, the new one goes to the end as number 3.
        if (!replaced) {
            records.push_back(encodeRecord(canonical, records.size() + 1));
        }
        std::string bytes;
        bytes.reserve(records.size() * kDescriptionRecordLength);
        for (const std::string& each : records) {
            bytes += each;
        }
        return writeFileAtomically(*file, bytes);
    });
}

std::vector<std::filesystem::path>
DescriptionStore::forEachRecord(const std::function<bool(const DescriptionRecord&)>& visit) const {
    std::vector<std::filesystem::path> cut;
    std::error_code error;
    std::filesystem::directory_iterator entries(dataFolder_, error);
    // A data folder that is missing or cannot be opened gives an empty list, just as a store
    // without cut files does.
    if (error) {
        return cut;
    }
    bool stopped = false;
    for (; !stopped && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        const auto& path = entries->path();
        if (!path.native().ends_with(kStoreExtension)) {
            continue;
        }
        const auto scan = scanRecords(path, kDescriptionRecordLength, kMostDescriptionRecords,
                                      [&](std::string_view bytes) {
                                          const auto decoded = decodeRecord(bytes);
                                          // A record that does not decode leaves `stopped` false,
                                          // so the scan goes on past it. When `visit` returns
                                          // false, the flag ends both this scan and the loop over
                                          // the folder.
                                          stopped = decoded && !visit(*decoded);
                                          return !stopped;
                                      });
        // A file whose scan failed is skipped here and does not appear in the returned list.
        if (scan && scan->cut) {
            cut.push_back(path);
        }
    }
    return cut;
}

} // namespace kelvaro
