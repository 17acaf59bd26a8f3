#pragma once
// Temporary files that an interrupted save left behind (see writeFileAtomically:
// "." + the file's name + "." + a number, beside the file).

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvaro {

// The start of the name of a temporary file written beside `file`, to which a
// number of up to ten digits is added: "." + the file's name + ".", the name
// shortened, its ending kept, where it would not leave a file name within the
// 255 bytes a file system allows.
std::string temporaryStem(const std::filesystem::path& file);

// Removes, in each folder, the temporary files of the program's record files
// ("*.dat") that are older than `age`; a younger one may belong to a save still
// running in another instance. Gives the number removed.
std::size_t removeLeftoverTemporaries(const std::vector<std::filesystem::path>& folders,
                                      std::chrono::seconds age = std::chrono::minutes(1));

// Removes the temporary files an interrupted save of `file` left beside it that
// are older than `age`. For files the user places in folders of their own (a
// package, a saved picture), which no start-up looks into: their next save
// clears what the last interrupted one left. Gives the number removed.
std::size_t removeLeftoversOf(const std::filesystem::path& file,
                              std::chrono::seconds age = std::chrono::minutes(1));

} // namespace kelvaro
