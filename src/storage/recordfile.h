#pragma once
// Record files: fixed-length records numbered from 1, no header. Text fields are
// 254 bytes, blank-padded, holding an encoded field; integers are 16-bit
// little-endian; flags are -1 (true) / 0 (false), any non-zero reading true.

#include "storage/outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

inline constexpr std::size_t kTextFieldWidth = 254;

// Field access inside one record held as bytes.
// Text fields take and give UTF-8; the Windows-1252 conversion and the codec sit here.
void writeTextField(std::string& record, std::size_t offset, std::string_view utf8);
std::optional<std::string> readTextField(std::string_view record, std::size_t offset);
// The text a text field gives back after `utf8` was written into it: characters
// Windows-1252 lacks turned to "?", cut to what the field holds.
std::string asStored(std::string_view utf8);
void writeInt16(std::string& record, std::size_t offset, std::int16_t value);
std::int16_t readInt16(std::string_view record, std::size_t offset);
void writeFlag(std::string& record, std::size_t offset, bool value);
bool readFlag(std::string_view record, std::size_t offset);

// The whole content of a file. Fails (fileNotFound / cannotOpen) when it cannot
// be read. readFileInto reuses the caller's buffer.
Outcome<std::string> readFileBytes(const std::filesystem::path& file);
Status readFileInto(const std::filesystem::path& file, std::string& bytes);

// Every whole record of a file, in order; a trailing partial record is dropped.
// Fails (cannotOpen / fileNotFound) when the file cannot be read.
Outcome<std::vector<std::string>> readRecords(const std::filesystem::path& file,
                                              std::size_t recordLength);

// Replaces `file` atomically with `bytes`: a temporary file in the same folder,
// flushed to disk, renamed over the old one, then the folder synced. Either the
// old or the new content survives a crash; never a mix.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace kelvaro
