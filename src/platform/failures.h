#pragma once
// Why a desktop service failed: a picture not shown, a fetch, a print job, a
// program not started. The numbers are those messages show; the first of each
// kind are those users of earlier versions know.

namespace kelvaro {

enum class PictureFailure : int {
    notAPicture = 481,       // not a picture the loader can read
    loaderFailed = 50003,    // the loader failed otherwise
    noDecoder = 10012,       // a type whose decoder this computer lacks (message: the package)
    pictureTooLarge = 10017, // a picture would take more memory than allowed
};

enum class TransferFailure : int {
    busy = 35764,             // a transfer is already running
    timedOut = 50003,         // no answer, or too slow, within the time allowed
    failed = 10008,           // the web server could not be reached
    unsafeAddress = 10009,    // an address the program will not fetch
    tooLarge = 10010,         // a download larger than the program accepts
    cancelled = 10011,        // the user cancelled a download
    connectionBroken = 10013, // the connection broke off during the answer
    noAnswer = 10014,         // the server closed the connection unanswered
    loginRefused = 10015,     // the server asked for a login (401)
};

enum class PrintFailure : int {
    failed = 10007, // no printer, or the printer refused the job
};

enum class ProgramFailure : int {
    cannotStart = 10006, // a program cannot be started
};

} // namespace kelvaro
