#pragma once
// An advisory lock on one of the program's files, shared by every copy of the
// program and by kvtool: a lock file "NAME.lock" beside the file. A change that
// reads a file and writes it back holds the lock from the read to the rename, so
// that two writers never lose each other's work. A lock left by a process that
// ended without letting go (a crash, a power cut) is taken over.

#include "storage/outcome.h"

#include <filesystem>
#include <functional>

namespace kelvaro {

// How long a writer waits for another to finish before it gives up.
inline constexpr int kFileLockWaitMs = 5000;

// Runs `change` while holding the lock on `file`. When the lock cannot be had
// within the wait, fails (FileFailure::fileBusy) with a message saying so, and
// `change` does not run.
Status withFileLock(const std::filesystem::path& file, const std::function<Status()>& change);

} // namespace kelvaro
