#pragma once
// The desktop services the windows use, each behind a small interface so that a
// test can answer a message box or a file dialog without a person. `real()` gives
// the ones the program uses.

#include "platform/filedialogs.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/programs.h"
#include "platform/transfer.h"
#include "platform/trash.h"

#include <functional>
#include <memory>

namespace kelvaro {

struct Intervals {
    int splashTickMs = 1000; // the splash window's timer
    // A web transfer that gets no data for this long has timed out.
    int transferTimeoutMs = 60000;
    // A web transfer still running after this long has timed out.
    int transferDeadlineMs = 120000;
    // Each stretch of this length must bring the transfer's minimum rate.
    int transferRateWindowMs = 15000;
};

struct Platform {
    std::unique_ptr<MessageBoxes> messages;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<ProgramStarter> programs;
    std::unique_ptr<Transfer> transfer;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<Trash> trash;
    Intervals intervals;
    // Ends the program at once: no question, no further handler.
    std::function<void()> endProgram;

    static Platform real();
};

} // namespace kelvaro
