#pragma once
// What viewing a package keeps between picks: the login given for the open
// package, and the file beside the program that holds the last fetched picture.

#include <QString>

namespace kelvaro {

// The download file beside the program: the bytes of the last fetched picture
// (the first copy's name; see AppState::downloadFile).
inline constexpr const char* kDownloadFileName = "00000001.dat";

struct PackageLogin {
    QString userName;
    QString password;
};

} // namespace kelvaro
