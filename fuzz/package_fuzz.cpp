// The package reader on any file content: every whole record is listed and
// decoded; a record is never taken from a partial tail. As a package opens, its
// list counts every record as a name or a skipped one, a listed name finds its
// records, and a stored image address is fetched only as a web address.

#include "package/packagerecord.h"
#include "package/packageview.h"
#include "scratchfolder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzzing::ScratchFolder folder;
    const auto file = folder.path() / "fuzz.kvf";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kelvaro::fuzzing::ScratchFolder::put(file, input);

    const auto records = kelvaro::readPackageRecords(file);
    if (!records || records->size() != size / kelvaro::kPackageRecordLength) {
        std::abort();
    }
    for (const std::string& raw : *records) {
        const auto name = kelvaro::decodeImageName(raw);
        const auto record = kelvaro::decodePackageRecord(raw);
        if (record && (!name || name.value() != record->imageName)) {
            std::abort();
        }
        if (record) {
            const auto stored = QString::fromStdString(record->imageUrl);
            const auto address = kelvaro::fetchAddress(stored, kelvaro::PackageLogin{"ann", "pw"});
            if (address && (address->host().isEmpty() ||
                            (address->scheme() != "http" && address->scheme() != "https") ||
                            address->userName() != "ann"))
                std::abort();
        }
    }
    const auto listed = kelvaro::readPackageNames(file);
    if (!listed || listed->names.size() + listed->skipped != records->size() || listed->cut)
        std::abort();
    (void)kelvaro::listingNote(*listed);
    if (!listed->names.empty()) {
        const auto named = kelvaro::readPackageRecordsNamed(file, listed->names.front());
        if (!named || named->empty())
            std::abort();
    }
    // A name no record holds finds none, or says the records it passed were damaged.
    if (const auto none = kelvaro::readPackageRecordsNamed(file, "\x01"); none && !none->empty())
        std::abort();
    // Raw bytes of any length straight into the decoders.
    (void)kelvaro::decodeImageName(input);
    (void)kelvaro::decodePackageRecord(input);
    return 0;
}
