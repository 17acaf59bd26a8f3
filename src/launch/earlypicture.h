#pragma once
// The picture named on the command line, on the X screen within the process's
// first few milliseconds: while the toolkit and the program's own library are still
// being loaded (some 150 ms on a small machine), a thread decodes the JPEG and shows
// it in a plain window of its own, exactly where and as the image window will show
// it: upright as its EXIF block says, in the display's colours where the file
// embeds a colour profile, and for a picture larger than the screen the part the
// screen has room for (the image window adds its scroll bars). The image window is
// mapped above it; once that has painted the picture, this window is taken down.
// Only what the image window would show the same way is shown: a small colour or
// grey JPEG with no damage, on the screen of a local X server (the pixels travel
// through shared memory), not in a Wayland session (whose compositor places even
// XWayland's windows), and
// under a window manager only when it tells the widths of its frames before any
// window is mapped (_NET_REQUEST_FRAME_EXTENTS), which move the image window.
// The decoded picture is then handed to the program, which need not decode it
// again; where it is not shown it is decoded for that alone. Anything else is left
// to the program.

#include "colour/colourconversion.h"
#include "ui/startplace.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

struct xcb_connection_t;
struct xcb_screen_t;

namespace kelvaro {

// Where a decoded picture of width × height goes: that many pixels, rows top to
// bottom, 0x00RRGGBB each; null refuses the picture.
using PixelsFor = std::function<std::uint32_t*(int width, int height)>;

// The frame the image window draws around its picture while it is disabled, the
// early window around its own: 0x00RRGGBB.
inline constexpr std::uint32_t kEarlyFrameColour = 0xbebebe;

// How a picture whose file embeds the ICC profile `profile` is shown on the display.
using ConversionFor =
    std::function<std::optional<ColourConversion>(std::span<const std::uint8_t> profile)>;

// A file's size and modification time.
struct FileState {
    long long bytes = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
};

// The most of a picture a window has room for, from its top left corner.
struct EarlyRoom {
    int width = 0;
    int height = 0;
};

// A picture too large to decode at once shows a part at most this many times
// the bytes of a whole one.
inline constexpr int kMostPartFactor = 4;

enum class EarlyDecode {
    none,  // not one the early window shows, damaged, or stopped
    whole, // the whole picture
    part,  // too large to decode at once: the top left part the room holds
};

// Decodes the JPEG at `path` as the program decodes it, upright, into what
// `pixelsFor` gives (asked for the upright size, or the part's), when it is one
// the early window shows: a regular file, colour or grey, at most `mostBytes`
// decoded, or else of one scan and showing the top left part `room` holds, as the
// program's decode of that region gives it. A picture with a colour profile is
// converted as `conversionFor` says. None when libjpeg finds it damaged or once
// `stop` is set (what was written is then no picture). `opened` gets the file's
// state as it was opened.
EarlyDecode decodeEarlyJpeg(const char* path, std::int64_t mostBytes, EarlyRoom room,
                            const PixelsFor& pixelsFor, const std::atomic<bool>& stop,
                            const ConversionFor& conversionFor, FileState* opened = nullptr);

struct EarlyDecoded {
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr; // released by releaseEarlyPixels
    FileState file;
};

// Lets go of an early decode's pixels.
void releaseEarlyPixels(void* pixels);

class EarlyPicture {
public:
    // Starts decoding `path` and showing it on a thread of its own, where the image
    // window's client area will stand: at (left, top) without a window manager,
    // shifted by the frames under one.
    EarlyPicture(std::string path, std::int64_t mostBytes, int left, int top);
    ~EarlyPicture();
    EarlyPicture(const EarlyPicture&) = delete;
    EarlyPicture& operator=(const EarlyPicture&) = delete;

    // Stops a decode still under way, waits for the thread, then takes the window
    // down, if it was shown.
    void hide();
    // Waits for the thread; whether the picture went on the screen.
    bool wasShown();
    // Waits for the thread; the whole decoded picture, handed over once.
    std::optional<EarlyDecoded> take();

private:
    void run(const std::string& path, std::int64_t mostBytes, int left, int top);
    // Connects to the X server; its screen when the picture can be shown there.
    const xcb_screen_t* screenToShowOn();
    void show(const EarlyDecoded& picture, std::uint32_t segment, const xcb_screen_t& screen,
              int left, int top);
    void join();

    std::atomic<bool> stop_ = false;
    std::once_flag joined_;
    xcb_connection_t* connection_ = nullptr;
    int screenNumber_ = 0;
    Shift shift_; // of the image window's client area from its place without frames
    std::uint32_t window_ = 0;
    EarlyDecoded decoded_;
    // In a Wayland session the compositor places even XWayland's windows; read on
    // the calling thread, before the program sets its own environment.
    const bool waylandSession_;
    // Last: the thread uses every member above from its first moment.
    std::thread thread_;
};

} // namespace kelvaro
