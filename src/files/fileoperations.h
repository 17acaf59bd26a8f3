#pragma once
// Renaming and deleting one file of a folder. A rename never replaces another
// file; a delete refuses a file marked read-only.

#include "storage/outcome.h"

#include <filesystem>
#include <string_view>

namespace kelvaro {

enum class NameCheck { ok, blank, invalid };

// A new file name as the user typed it: blank when nothing but blanks; invalid
// when it is "." or "..", or holds a folder separator or a NUL character.
NameCheck checkNewName(std::string_view name);

// Renames `from` to `to` unless a file `to` exists. Failures: nameTaken when it
// does, fileNotFound when `from` is gone, badName when the file system does not
// accept the name, cannotWrite otherwise (the message tells why). A new name
// that differs only in letter case on a file system that ignores case renames.
Status renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

namespace detail {
// The way renameNoReplace goes on file systems without an atomic no-replace
// rename: a hard link under the new name, then the old name removed.
Status renameByLink(const std::filesystem::path& from, const std::filesystem::path& to);
} // namespace detail

// A file this user may not delete, like a file with the read-only attribute: no
// write permission on it for anyone (even for root) or for this user, or a folder
// this user may not change.
bool isReadOnly(const std::filesystem::path& file);

// Deletes one file. Failures: readOnly (see isReadOnly, or the system refuses
// for lack of rights), fileNotFound when it is gone, cannotWrite otherwise.
Status deleteFile(const std::filesystem::path& file);

} // namespace kelvaro
