/*
 * Renames and deletes single files through system calls and turns their errno values into failures
 * the dialogs can tell apart. A rename tries the kernel's no-replace rename first, then a hard
 * link, and a checked plain rename last; a taken name goes through one shared test for a mere
 * change of letter case. A delete looks for read-only files before it unlinks.
 */
#include "files/fileoperations.h"

#include "storage/failures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {
namespace {

Failure systemFailure(FileFailure code, int error) {
    return Failure{code, std::strerror(error)};
}

// Sorts errno values for renames; whatever is not listed counts as cannotWrite, with the system's
// text as the reason.
Failure fileFailure(int error) {
    switch (error) {
    case ENOENT:
        return systemFailure(FileFailure::fileNotFound, error);
    case EEXIST:
    case ENOTEMPTY:
        return systemFailure(FileFailure::nameTaken, error);
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return systemFailure(FileFailure::badName, error);
    default:
        return systemFailure(FileFailure::cannotWrite, error);
    }
}

// Device and inode together identify a file. With lstat a symbolic link is compared as itself, not
// as its target; a path that cannot be read counts as different.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Only for a target that is known not to be another file.
Status plainRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename replaces an existing target without a word, hence the condition above.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return fileFailure(errno);
    return succeeded();
}

// The new name is taken: by the file itself when only the letter case changes on
// a file system that ignores case, else by another file.
Status whenTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (sameFile(from, to))
        return plainRename(from, to);
    return systemFailure(FileFailure::nameTaken, EEXIST);
}

} // namespace

NameCheck checkNewName(std::string_view name) {
    // An empty name is blank too, as the search finds nothing in it. Blanks around other
    // characters are accepted.
    if (name.find_first_not_of(" \t") == std::string_view::npos)
        return NameCheck::blank;
    // A slash would point into another folder, and a NUL would cut the name short in the system
    // calls.
    if (name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return NameCheck::invalid;
    return NameCheck::ok;
}

Status renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel tests and renames in one step, so no other program can take the name in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return succeeded();
    const int error = errno;
    if (error == EEXIST)
        return whenTaken(from, to);
    // The file system (or kernel) has no no-replace rename.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return detail::renameByLink(from, to);
    return fileFailure(error);
}

namespace detail {

Status renameByLink(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link fails with EEXIST when the name is taken, so it replaces nothing either. Until the
    // unlink the file has both names.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return succeeded();
        // Saved before the new link is taken back, since that unlink may overwrite errno.
        const int error = errno;
        ::unlink(to.c_str());
        return fileFailure(error);
    }
    const int error = errno;
    if (error == EEXIST)
        return whenTaken(from, to);
    // These three mean that a hard link cannot be made here; other errors are final.
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK)
        return fileFailure(error);
    // No hard links here: look first. Another program could still take the name
    // in between; nothing better is left on such a file system.
    struct stat target {};
    // lstat also finds a symbolic link whose target is gone, which a plain rename would replace.
    if (::lstat(to.c_str(), &target) == 0)
        return whenTaken(from, to);
    // Only ENOENT shows that the name is free; after another error the rename is not tried.
    if (errno != ENOENT)
        return fileFailure(errno);
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        return fileFailure(errno);
    return plainRename(from, to);
}

} // namespace detail

bool isReadOnly(const std::filesystem::path& file) {
    struct stat info {};
    // A missing file is not read-only, which leaves the caller to report it as gone.
    if (::lstat(file.c_str(), &info) != 0)
        return false;
    // A bare "photo.jpg" has no parent path and lies in the current folder.
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // Removing an entry needs write and search rights on the folder, whatever the file's own mode.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return true;
    // A link's own mode says nothing, and access would test its target.
    if (S_ISLNK(info.st_mode))
        return false;
    // access lets root write a file of mode 0444, so the bits are tested first.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(file.c_str(), W_OK) != 0;
}

Status deleteFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0)
        return fileFailure(errno);
    // unlink asks only for rights on the folder and would remove a write-protected file.
    if (isReadOnly(file))
        return Failure{FileFailure::readOnly, "the file is read-only"};
    if (::unlink(file.c_str()) == 0)
        return succeeded();
    const int error = errno;
    // The system can still refuse after the check, as in a sticky folder with another user's file.
    if (error == EACCES || error == EPERM || error == EROFS)
        return systemFailure(FileFailure::readOnly, error);
    if (error == ENOENT)
        return systemFailure(FileFailure::fileNotFound, error);
    return systemFailure(FileFailure::cannotWrite, error);
}

} // namespace kelvaro
