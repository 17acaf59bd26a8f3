// Kelvaro 4: a desktop image browser and organiser.
//
// The executable is small on purpose: it loads the program's library, which
// brings the toolkit, and meanwhile shows the picture named on the command line
// in an early window of its own.

#include "jpeg/decodelimits.h"
#include "launch/earlypicture.h"
#include "platform/earlystart.h"
#include "ui/startplace.h"
#include "ui/version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <string_view>

namespace {

// The early window shows on the X server the program will use: X11 unless the
// user chose another platform (under Wayland the program uses XWayland).
bool programUsesX11() {
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return display && *display && (!platform || !*platform || std::strcmp(platform, "xcb") == 0);
}

void hideEarlyPicture(void* context) {
    static_cast<kelvaro::EarlyPicture*>(context)->hide();
}

bool takeEarlyPicture(void* context, KelvaroEarlyPicture* picture) {
    const auto decoded = static_cast<kelvaro::EarlyPicture*>(context)->take();
    if (!decoded)
        return false;
    *picture = {decoded->width,
                decoded->height,
                decoded->pixels,
                kelvaro::releaseEarlyPixels,
                decoded->file.bytes,
                decoded->file.modifiedSeconds,
                decoded->file.modifiedNanoseconds};
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return std::printf("Kelvaro %d.%d.%d\n", kelvaro::kVersionMajor, kelvaro::kVersionMinor,
                           kelvaro::kVersionRevision) < 0;

    std::optional<kelvaro::EarlyPicture> early;
    if (argc > 1 && programUsesX11())
        early.emplace(argv[1], kelvaro::kDecodeAtOnceBytes, kelvaro::kStartImageLeft,
                      kelvaro::kStartImageTop);

    // Found beside the executable (the executable's run path is $ORIGIN).
    void* program = dlopen("libkelvaro_program.so", RTLD_LAZY | RTLD_LOCAL);
    if (!program) {
        std::fprintf(stderr, "Kelvaro cannot start: %s\n", dlerror());
        return 1;
    }
    auto* run =
        reinterpret_cast<decltype(&kelvaro_program_main)>(dlsym(program, "kelvaro_program_main"));
    if (!run) {
        std::fprintf(stderr, "Kelvaro cannot start: %s\n", dlerror());
        return 1;
    }
    const KelvaroEarlyStart start{early ? hideEarlyPicture : nullptr,
                                  early ? takeEarlyPicture : nullptr, early ? &*early : nullptr};
    return run(argc, argv, &start);
}
