/*
 * Names the temporary files of atomic saves and clears away old ones. writeFileAtomically adds a
 * random number to the stem from temporaryStem, and removeLeftoversOf rebuilds the same stem, so
 * the two agree even on shortened names. removeLeftoverTemporaries goes by the shape of a name
 * alone. Both sweep with removeOld, which passes over what it cannot examine or remove and reports
 * only a count.
 */
#include "storage/leftovers.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace kelvaro {

namespace {

constexpr std::size_t kMostNameBytes = 255;
// The number comes from std::mt19937, whose largest value, 4294967295, has ten digits.
constexpr std::size_t kMostNumberDigits = 10;

// ".NAME.dat.DIGITS", as writeFileAtomically names the file it writes first.
bool isOurTemporary(std::string_view name) {
    if (!name.starts_with('.')) {
        return false;
    }
    const auto dot = name.rfind('.');
    const std::string_view number = name.substr(dot + 1);
    // When the leading dot is the only one, dot - 1 wraps round and substr takes the rest; the dot
    // > 0 test then rejects the name.
    const std::string_view target = name.substr(1, dot - 1);
    return dot > 0 && !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           target.size() > 4 && target.ends_with(".dat");
}

// Removes the entries of `folder` older than `age` that `isLeftover` names.
template <class Test>
std::size_t removeOld(const std::filesystem::path& folder, std::chrono::seconds age,
                      const Test& isLeftover) {
    namespace fs = std::filesystem;
    const auto before = fs::file_time_type::clock::now() - age;
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code each;
        // A failing last_write_time gives the earliest time there is, which would pass for old, so
        // the error is tested after it.
        if (!isLeftover(entry->path().filename().native()) || !entry->is_regular_file(each) ||
            entry->last_write_time(each) >= before || each) {
            continue;
        }
        if (fs::remove(entry->path(), each)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace

std::string temporaryStem(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::size_t room = kMostNameBytes - kMostNumberDigits - 2; // the two dots
    if (name.size() <= room) {
        return "." + name + ".";
    }
    std::string ending = file.extension().string();
    // Without this the subtraction below could leave nothing of the name or wrap round.
    if (ending.size() >= room) {
        ending.clear();
    }
    // A 250-byte name ending in .dat keeps 243 - 4 = 239 bytes; with two dots, the ending and ten
    // digits that makes 255.
    std::size_t kept = room - ending.size();
    // Never half a UTF-8 character.
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
        --kept;
    }
    return "." + name.substr(0, kept) + ending + ".";
}

std::size_t removeLeftoverTemporaries(const std::vector<std::filesystem::path>& folders,
                                      std::chrono::seconds age) {
    std::size_t removed = 0;
    for (const auto& folder : folders) {
        removed += removeOld(folder, age, isOurTemporary);
    }
    return removed;
}

std::size_t removeLeftoversOf(const std::filesystem::path& file, std::chrono::seconds age) {
    const std::string stem = temporaryStem(file);
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return removeOld(folder, age, [&](std::string_view name) {
        return name.size() > stem.size() && name.starts_with(stem) &&
               std::all_of(name.begin() + std::ptrdiff_t(stem.size()), name.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    });
}

} // namespace kelvaro
