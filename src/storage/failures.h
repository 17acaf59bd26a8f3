#pragma once
// The failure numbers the program tells apart. The first group keeps the numbers
// users of earlier versions know from messages; the rest are ours.

namespace kelvaro::failure {

inline constexpr int cannotRead = 52;      // drive, folder or name cannot be read
inline constexpr int fileNotFound = 53;    // the file does not exist
inline constexpr int readOnly = 75;        // the file may not be written or deleted
inline constexpr int notAPicture = 481;    // not a picture the loader can read
inline constexpr int loaderFailed = 50003; // loader failed otherwise, or transfer timed out
inline constexpr int transferBusy = 35764; // a transfer is already running

inline constexpr int cannotOpen = 10001;        // a file cannot be opened
inline constexpr int cannotWrite = 10002;       // a file cannot be written or replaced
inline constexpr int damagedField = 10003;      // a stored field does not decode
inline constexpr int badName = 10004;           // a name that cannot be used (separators, empty)
inline constexpr int nameTaken = 10005;         // the target name is already taken
inline constexpr int cannotStart = 10006;       // a program cannot be started
inline constexpr int printFailed = 10007;       // no printer, or the printer refused the job
inline constexpr int transferFailed = 10008;    // the web server could not be reached
inline constexpr int unsafeAddress = 10009;     // an address the program will not fetch
inline constexpr int tooLarge = 10010;          // a download larger than the program accepts
inline constexpr int transferCancelled = 10011; // the user cancelled a download
inline constexpr int noDecoder =
    10012; // a picture whose decoder this computer lacks (message: the package)
inline constexpr int connectionBroken = 10013; // the connection broke off during the answer
inline constexpr int noAnswer = 10014;         // the server closed the connection unanswered
inline constexpr int loginRefused = 10015;     // the server asked for a login (401)
inline constexpr int fileBusy = 10016;         // another writer held a file's lock too long
inline constexpr int pictureTooLarge = 10017;  // a picture would take more memory than allowed

} // namespace kelvaro::failure
