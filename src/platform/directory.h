#pragma once
// Directory search as the browser needs it: the entries of one folder, hidden
// names (beginning with ".") left out, each with whether it is a folder. Read
// straight from the directory stream, asking the file system about an entry only
// when the stream does not say what it is.

#include "storage/outcome.h"

#include <QString>
#include <string_view>
#include <vector>

namespace kelvaro {

struct DirectoryEntry {
    QString name;
    bool isFolder = false;
};

enum class Listing {
    files,           // ordinary files only
    folders,         // folders only ("." and ".." left out)
    foldersAndFiles, // folders as well as ordinary files
};

// Decides on a file's name, as the file system's bytes, before it is decoded.
using FileNameFilter = bool (*)(std::string_view name);

// Fails with cannotRead (52) when the folder cannot be read. Files whose names
// `acceptFile` turns down are passed over without further cost.
Outcome<std::vector<DirectoryEntry>> searchDirectory(const QString& folder, Listing listing,
                                                     FileNameFilter acceptFile = nullptr);

} // namespace kelvaro
