#pragma once
// Directory search as the browser needs it: the entries of one folder, hidden
// names (beginning with ".") left out, each with whether it is a folder. Read
// straight from the directory stream, asking the file system about an entry only
// when the stream does not say what it is.

#include "storage/outcome.h"

#include <QString>
#include <vector>

namespace kelvaro {

struct DirectoryEntry {
    QString name;
    bool isFolder = false;
};

enum class Listing {
    files,           // ordinary files only
    foldersAndFiles, // folders as well as ordinary files ("." and ".." left out)
};

// Fails with cannotRead (52) when the folder cannot be read.
Outcome<std::vector<DirectoryEntry>> searchDirectory(const QString& folder, Listing listing);

} // namespace kelvaro
