#pragma once
// What the small `kelvaro` executable and the program's library, which it loads,
// say to each other. The toolkit and everything it needs take a while to load,
// and the executable puts the command-line picture on the screen meanwhile; the
// program then takes that picture over, and the early window down. Plain C, as
// the executable holds no toolkit.

extern "C" {

// The picture named on the command line, as the executable decoded it.
struct KelvaroEarlyPicture {
    int width;
    int height;
    void* pixels; // width × height pixels 0x00RRGGBB, rows top to bottom
    // Lets the pixels go, once they are no longer needed.
    void (*release)(void* pixels);
    // The file as it was when it was opened for the decode.
    long long fileBytes;
    long long modifiedSeconds;
    long modifiedNanoseconds;
};

// What the executable did before loading the program, and how to undo it.
struct KelvaroEarlyStart {
    // Called once, on the program's main thread, when the image window has painted
    // for the first time (or the program ends before): the executable's own early
    // window may go. May be null.
    void (*imageWindowPainted)(void* context);
    // Waits for the executable's decode of the command-line picture; true when it
    // gives the picture to `picture` (the program releases it). May be null.
    bool (*takePicture)(void* context, KelvaroEarlyPicture* picture);
    void* context;
};

// The program's main function, in its library (app/): runs the program to its end
// and returns its exit status.
[[gnu::visibility("default")]] int kelvaro_program_main(int argc, char* argv[],
                                                        const KelvaroEarlyStart* early);
}
