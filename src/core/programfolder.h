#pragma once
// Where the program keeps its own files. Beside the program when the user may
// write there (the build tree, an install in the user's home); otherwise, as
// after a system-wide install, in the user's data folder, laid out from the
// installed defaults the first time. Either way the rest of the program sees
// one program folder. The program, its companion tools and its manual are
// always found beside the executable.

#include "storage/outcome.h"

#include <QString>

namespace kelvaro {

struct ProgramFolders {
    QString programFolder; // the settings file, data/, custom/, the download file
    QString toolFolder;    // the program itself, the companion tools, the manual
    bool inUserData = false;
};

// The rule, given whether the folder holding the executable can be written.
ProgramFolders chooseProgramFolders(const QString& installFolder, bool installFolderWritable,
                                    const QString& userDataFolder);

// Lays out `userFolder` from the installed defaults unless it already holds the
// settings file: data/ and custom/ are made, the installed custom/ copied into
// it and the settings file copied last. Files already there are kept; copies
// are the user's to write.
Status layOutUserFolder(const QString& installFolder, const QString& userFolder);

// The program folders of this run: the rule applied to the real folder holding
// the executable and the user's application data folder (named after the
// application, so set its names first), laid out when it is chosen.
ProgramFolders findProgramFolders(const QString& installFolder);

} // namespace kelvaro
