#pragma once
// Why a file could not be read or written. The first numbers are those users of
// earlier versions know from messages; the rest are ours.

namespace kelvaro {

enum class FileFailure : int {
    cannotRead = 52,      // drive, folder or name cannot be read
    fileNotFound = 53,    // the file does not exist
    readOnly = 75,        // the file may not be written or deleted
    cannotOpen = 10001,   // a file cannot be opened
    cannotWrite = 10002,  // a file cannot be written or replaced
    damagedField = 10003, // a stored field does not decode
    badName = 10004,      // a name that cannot be used (separators, empty)
    nameTaken = 10005,
    tooLarge = 10010, // more than a field or file of the store takes    // the target name is
                      // already taken
    fileBusy = 10016, // another writer held a file's lock too long
};

} // namespace kelvaro
