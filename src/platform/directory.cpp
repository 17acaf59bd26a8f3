#include "platform/directory.h"

#include "storage/failures.h"

#include <QFile>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace kelvaro {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

enum class Kind { folder, file, other };

Kind kindOf(int dirFd, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return Kind::folder;
    case DT_REG:
        return Kind::file;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat info {};
        if (fstatat(dirFd, entry.d_name, &info, 0) != 0)
            return Kind::other;
        if (S_ISDIR(info.st_mode))
            return Kind::folder;
        return S_ISREG(info.st_mode) ? Kind::file : Kind::other;
    }
    default:
        return Kind::other;
    }
}

} // namespace

Outcome<FolderContents> searchDirectory(const QString& folder, Listing listing,
                                        FileNameFilter acceptFile) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return Failure{FileFailure::cannotRead, folder.toStdString()};
    const int fd = dirfd(dir.get());
    // QStringList grows in place where the allocator can, which matters for folders
    // of tens of thousands of pictures.
    FolderContents contents;
    const auto accepted = [&](const char* name) { return !acceptFile || acceptFile(name); };
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue; // hidden, or "." and ".."
        // The stream names the kind of most entries; only the others are asked about.
        const auto kind = kindOf(fd, *entry);
        if (kind == Kind::folder && listing != Listing::files)
            contents.folders.append(QFile::decodeName(entry->d_name));
        else if (kind == Kind::file && listing != Listing::folders && accepted(entry->d_name))
            contents.files.append(QFile::decodeName(entry->d_name));
    }
    return contents;
}

} // namespace kelvaro
