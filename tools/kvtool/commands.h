#pragma once
// The subcommands of kvtool. Each takes its arguments as given on the command
// line (bytes, UTF-8 for texts), writes its results to standard output and its
// failures to standard error, and gives the exit status.

#include <filesystem>
#include <string>
#include <vector>

namespace kelvaro::kvtool {

using Arguments = std::vector<std::string>;

int encode();
int decode();
int settings(const std::filesystem::path& file);
int store(const std::filesystem::path& dataFolder);
int describe(const Arguments& arguments);
int package(const std::filesystem::path& file);
int writeDefaultSettings(const std::filesystem::path& file, const std::string& browser);

} // namespace kelvaro::kvtool
