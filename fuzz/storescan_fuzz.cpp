// The description store over any files: the input holds up to four store files
// and one file that is not a store file, each as a two-byte length (little
// endian) and its bytes, the last one taking whatever is left. Then the whole
// store is read and every picture named in it looked up.

#include "scratchfolder.h"
#include "storage/descriptionstore.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Each run opens the folder twice and frees its 32 KB listing buffers: with
// AddressSanitizer's default quarantine (256 MB) every run then takes fresh pages.
// A small quarantine halves the time of a run and still catches a use after free
// within the run.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same five names are written on every run, so nothing needs clearing.
    static const kelvaro::fuzzing::ScratchFolder folder;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* names[] = {"a.dat", "b.dat", ".dat", "c.dat", "not-a-store-file.txt"};
    for (const char* name : names) {
        std::size_t length = input.size();
        if (name != names[std::size(names) - 1] && input.size() >= 2) {
            length = std::min<std::size_t>(input.size() - 2, std::uint8_t(input[0]) |
                                                                 std::size_t(std::uint8_t(input[1]))
                                                                     << 8);
            input.remove_prefix(2);
        }
        kelvaro::fuzzing::ScratchFolder::put(folder.path() / name, input.substr(0, length));
        input.remove_prefix(length);
    }

    const kelvaro::DescriptionStore store(folder.path());
    std::vector<kelvaro::DescriptionRecord> found;
    store.forEachRecord([&](const kelvaro::DescriptionRecord& record) {
        found.push_back(record);
        return true;
    });
    for (const auto& record : found) {
        (void)store.findDescription(record.fileName, record.folder);
        (void)store.load(record.fileName, record.folder);
    }
    (void)store.findDescription("a.jpg", "/");
    (void)store.load("b.gif", "/");
    return 0;
}
