#pragma once
// The whole program, in a library of its own that the small `kelvaro` executable
// loads: the toolkit and everything it needs take a while to load, and the
// executable puts the command-line picture on the screen meanwhile.

extern "C" {

// What the executable did before loading the program, and how to undo it.
struct KelvaroEarlyStart {
    // Called once, on the program's main thread, when the image window has painted
    // for the first time (or the program ends before): the executable's own early
    // window may go. May be null.
    void (*imageWindowPainted)(void* context);
    void* context;
};

// The program's main function: runs it to its end and returns its exit status.
[[gnu::visibility("default")]] int kelvaro_program_main(int argc, char* argv[],
                                                        const KelvaroEarlyStart* early);
}
