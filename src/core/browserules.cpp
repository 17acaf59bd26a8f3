/*
 * Text-only rules for names and folders: nothing here looks at the disk, so the results rest on
 * the form of the texts alone.
 */
#include "core/browserules.h"

#include <algorithm>
#include <cctype>

namespace kelvaro {
namespace {

// Every ending the program knows has three letters: a shorter name has none.
std::string lastThreeLower(std::string_view name) {
    if (name.size() < 3)
        return {};
    auto tail = std::string(name.substr(name.size() - 3));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail;
}

} // namespace

bool isPackageName(std::string_view name) {
    return lastThreeLower(name) == "kvf";
}

bool isRootFolder(std::string_view folder) {
    return folder == "/";
}

std::optional<std::string> parentFolder(std::string_view folder) {
    std::string up(folder);
    // The final "/" goes first, so that the search stops at the one before: "/a/b/" gives "/a/",
    // while "/" empties and gives nothing. The text must not be empty.
    do {
        up.pop_back();
    } while (!up.empty() && up.back() != '/');
    if (up.empty())
        return std::nullopt;
    return up;
}

std::optional<CommandLineFile> splitCommandLine(std::string_view path) {
    const auto slash = path.rfind('/');
    // A path ending in "/" names a folder, not a file.
    if (slash == std::string_view::npos || slash + 1 == path.size())
        return std::nullopt;
    return CommandLineFile{std::string(path.substr(0, slash + 1)),
                           std::string(path.substr(slash + 1))};
}

} // namespace kelvaro
