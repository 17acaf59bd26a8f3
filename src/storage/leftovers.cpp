#include "storage/leftovers.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace kelvaro {

namespace {

// ".NAME.dat.DIGITS", as writeFileAtomically names the file it writes first.
bool isOurTemporary(std::string_view name) {
    if (!name.starts_with('.')) {
        return false;
    }
    const auto dot = name.rfind('.');
    const std::string_view number = name.substr(dot + 1);
    const std::string_view target = name.substr(1, dot - 1);
    return dot > 0 && !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           target.size() > 4 && target.ends_with(".dat");
}

} // namespace

std::size_t removeLeftoverTemporaries(const std::vector<std::filesystem::path>& folders,
                                      std::chrono::seconds age) {
    namespace fs = std::filesystem;
    const auto before = fs::file_time_type::clock::now() - age;
    std::size_t removed = 0;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code each;
            if (!isOurTemporary(entry->path().filename().native()) ||
                !entry->is_regular_file(each) || entry->last_write_time(each) >= before || each) {
                continue;
            }
            if (fs::remove(entry->path(), each)) {
                ++removed;
            }
        }
    }
    return removed;
}

} // namespace kelvaro
