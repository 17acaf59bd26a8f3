// The package reader on any file content: every whole record is listed and
// decoded; a record is never taken from a partial tail.

#include "package/packagerecord.h"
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
    }
    // Raw bytes of any length straight into the decoders.
    (void)kelvaro::decodeImageName(input);
    (void)kelvaro::decodePackageRecord(input);
    return 0;
}
