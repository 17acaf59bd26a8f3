#pragma once
// The browser's rules on names and folder texts. Folder texts always end in "/".

#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

// A package: the name ends in "kvf" in any letter case.
bool isPackageName(std::string_view name);

// The folder a double click on ".." goes up to: characters are taken off the end
// until the text ends with "/"; nothing when that would leave no folder.
std::optional<std::string> parentFolder(std::string_view folder);

// True for the file-system root, where the folder list has no "..".
bool isRootFolder(std::string_view folder);

struct CommandLineFile {
    std::string folder; // ending in "/"
    std::string name;
};

// The file named on the command line, split into its folder and name; nothing
// when it names no file in a folder. `path` is absolute.
std::optional<CommandLineFile> splitCommandLine(std::string_view path);

} // namespace kelvaro
