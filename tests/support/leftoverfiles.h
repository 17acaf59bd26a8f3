#pragma once
// The temporary files an interrupted save leaves beside the file it replaces, as
// the tests of killed saves look for them.

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kelvaro::testing {

// The temporary files in `folder`: hidden names ending in a number, as an
// interrupted save leaves them.
inline std::vector<std::filesystem::path> leftoversIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        const auto dot = name.rfind('.');
        if (name.starts_with('.') && dot > 0 && dot + 1 < name.size() &&
            name.find_first_not_of("0123456789", dot + 1) == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Dates the leftovers back, as if the next start or save came two minutes later.
inline void ageLeftovers(const std::vector<std::filesystem::path>& folders) {
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const auto& folder : folders)
        for (const auto& file : leftoversIn(folder))
            std::filesystem::last_write_time(file, past);
}

} // namespace kelvaro::testing
