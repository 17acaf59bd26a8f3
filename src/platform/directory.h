#pragma once
// Directory search as the browser needs it: the entries of one folder, hidden
// names (beginning with ".") left out, folders apart from files, in the order the
// directory gives them. Read straight from the directory stream, asking the file
// system about an entry only when the stream does not say what it is.

#include "storage/outcome.h"

#include <QString>
#include <QStringList>
#include <string_view>

namespace kelvaro {

struct FolderContents {
    QStringList folders;
    QStringList files;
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
Outcome<FolderContents> searchDirectory(const QString& folder, Listing listing,
                                        FileNameFilter acceptFile = nullptr);

} // namespace kelvaro
