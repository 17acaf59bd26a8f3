/*
 * Decides from the text of names and paths alone, without touching the disk, which files are
 * listed, which are packages, and how a path divides into folder and file. Folders come back with
 * their trailing slash, so a file name can be appended directly.
 */
#include "browse/browserules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelvaro {
namespace {

std::string lastThreeLower(std::string_view name) {
    auto tail = std::string(name.substr(name.size() >= 3 ? name.size() - 3 : 0));
    const auto first = tail.find_first_not_of(' ');
    const auto last = tail.find_last_not_of(' ');
    tail = first == std::string::npos ? std::string{} : tail.substr(first, last - first + 1);
    // tolower needs an unsigned char value; a negative char from a non-ASCII name would be
    // undefined behaviour.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail;
}

} // namespace

bool isListedName(std::string_view name) {
    static constexpr std::array<std::string_view, 4> endings{"gif", "jpg", "bmp", "kvf"};
    // Only the last three characters count; no dot is required.
    const auto tail = lastThreeLower(name);
    return std::find(endings.begin(), endings.end(), tail) != endings.end();
}

bool isPackageName(std::string_view name) {
    return name.size() >= 3 && lastThreeLower(name.substr(name.size() - 3)) == "kvf";
}

bool isRootFolder(std::string_view folder) {
    return folder == "/";
}

// The folder must not be empty, as pop_back runs before any test. "/a/b/" gives "/a/", while "/"
// gives nothing.
std::optional<std::string> parentFolder(std::string_view folder) {
    std::string up(folder);
    do {
        up.pop_back();
    } while (!up.empty() && up.back() != '/');
    if (up.empty())
        return std::nullopt;
    return up;
}

// "/pics/a.jpg" gives "/pics/" and "a.jpg"; a bare "a.jpg" has no slash and gives nothing.
std::optional<CommandLineFile> splitCommandLine(std::string_view path) {
    if (path.size() < 3 || !isListedName(path.substr(path.size() - 3)))
        return std::nullopt;
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size())
        return std::nullopt;
    return CommandLineFile{std::string(path.substr(0, slash + 1)),
                           std::string(path.substr(slash + 1))};
}

} // namespace kelvaro
