#pragma once
// Record files: fixed-length records numbered from 1, no header. Text fields are
// 254 bytes, blank-padded, holding an encoded field; integers are 16-bit
// little-endian; flags are -1 (true) / 0 (false), any non-zero reading true.

#include "storage/outcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

inline constexpr std::size_t kTextFieldWidth = 254;

// Field access inside one record held as bytes.
// Text fields take and give UTF-8; the stored-text form (storage/storedtext.h)
// and the codec sit here.
void writeTextField(std::string& record, std::size_t offset, std::string_view utf8);
std::optional<std::string> readTextField(std::string_view record, std::size_t offset);
// The text a text field gives back after `utf8` was written into it: cut to what
// the field holds, at a character.
std::string asStored(std::string_view utf8);
// Whether a text field gives `utf8` back whole.
bool fitsTextField(std::string_view utf8);
void writeInt16(std::string& record, std::size_t offset, std::int16_t value);
std::int16_t readInt16(std::string_view record, std::size_t offset);
void writeFlag(std::string& record, std::size_t offset, bool value);
bool readFlag(std::string_view record, std::size_t offset);

// The content of a file, at most its first `maxBytes`. Fails (fileNotFound /
// cannotOpen) when it cannot be read. readFileInto reuses the caller's buffer.
Outcome<std::string> readFileBytes(const std::filesystem::path& file,
                                   std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
Status readFileInto(const std::filesystem::path& file, std::string& bytes,
                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// What a scan of a record file went through.
struct RecordScan {
    std::size_t records = 0; // whole records passed to the visitor
    bool cut = false;        // the file holds more than the bound allowed
};

// Passes every whole record of a file, in order, to `visit` (a trailing partial
// record is dropped), reading a block at a time, so that memory does not grow with
// the file. Stops after `maxRecords` records (cut is set when more follow), or
// when `visit` returns false. Fails (cannotOpen / fileNotFound) when the file
// cannot be read; the failure names the file, and a name that is not valid UTF-8.
Outcome<RecordScan> scanRecords(const std::filesystem::path& file, std::size_t recordLength,
                                std::size_t maxRecords,
                                const std::function<bool(std::string_view)>& visit);

// Every whole record of a file, in order, up to `maxRecords` (see scanRecords).
struct Records {
    std::vector<std::string> list;
    bool cut = false;
};
Outcome<Records> readRecords(const std::filesystem::path& file, std::size_t recordLength,
                             std::size_t maxRecords);

// Replaces `file` atomically with `bytes`: a temporary file in the same folder,
// flushed to disk, renamed over the old one, then the folder synced. Either the
// old or the new content survives a crash; never a mix.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace kelvaro
