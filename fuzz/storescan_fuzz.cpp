// The description store over any files: the input is cut into up to four store
// files (and one file that is not a store file), then the whole store is read
// and every picture named in it looked up.

#include "scratchfolder.h"
#include "storage/descriptionstore.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kelvaro::fuzzing::ScratchFolder folder;
    folder.clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* names[] = {"a.dat", "b.dat", ".dat", "c.dat", "not-a-store-file.txt"};
    const std::size_t part = input.size() / 5 + 1;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t at = std::min(input.size(), i * part);
        kelvaro::fuzzing::ScratchFolder::put(folder.path() / names[i], input.substr(at, part));
    }

    const kelvaro::DescriptionStore store(folder.path());
    std::vector<kelvaro::DescriptionRecord> found;
    store.forEachRecord([&](const kelvaro::DescriptionRecord& record) {
        found.push_back(record);
        return true;
    });
    for (const auto& record : found) {
        (void)store.finddescription(record.fileName, record.folder);
        (void)store.load(record.fileName, record.folder);
    }
    (void)store.finddescription("a.jpg", "/");
    (void)store.load("b.gif", "/");
    return 0;
}
