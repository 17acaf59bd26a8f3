#include "launch/earlypicture.h"

#include "colour/displayprofile.h"
#include "jpeg/decodelimits.h"
#include "jpeg/decompression.h"
#include "jpeg/exiforientation.h"
#include "ui/startplace.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace kelvaro {
namespace {

// Where a stored row's pixels go in the upright picture: the first at `start`,
// each next one `step` further on.
struct RowPlace {
    std::ptrdiff_t start;
    std::ptrdiff_t step;
};

RowPlace placeOfRow(int orientation, std::ptrdiff_t y, std::ptrdiff_t width,
                    std::ptrdiff_t height) {
    // The upright picture's width: the stored height when it is turned sideways.
    const auto across = orientationTurnsSideways(orientation) ? height : width;
    switch (orientation) {
    case 2: // mirrored
        return {y * across + width - 1, -1};
    case 3: // turned half way
        return {(height - 1 - y) * across + width - 1, -1};
    case 4: // flipped
        return {(height - 1 - y) * across, 1};
    case 5: // transposed
        return {y, across};
    case 6: // a quarter clockwise
        return {height - 1 - y, across};
    case 7: // transversed
        return {(width - 1) * across + height - 1 - y, -across};
    case 8: // a quarter anticlockwise
        return {(width - 1) * across + y, -across};
    default:
        return {y * across, 1};
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Only a regular file is read: a pipe or a device named on the command line would
// keep the thread waiting, and with it the program that waits for the thread.
std::FILE* openRegularFile(const char* path, FileState& state) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat about {};
    std::FILE* file = nullptr;
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode))
        file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    state = {about.st_size, about.st_mtim.tv_sec, about.st_mtim.tv_nsec};
    return file;
}

// libjpeg reports its progress through every pass, the reading of a progressive
// file's scans too: a decode no longer wanted stops there.
void stopWhenAsked(j_common_ptr info) {
    if (static_cast<const std::atomic<bool>*>(info->client_data)->load())
        JpegDecompression::failFrom(info, JpegFailure::stopped);
}

// Whether the screen's own visual takes the decoded rows as they are: 24-bit
// TrueColor in 32-bit pixels, 0x00RRGGBB in the machine's byte order.
bool rootTakesBgrx(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    if (screen.root_depth != 24 || setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem;
         xcb_format_next(&formats))
        if (formats.data->depth == 24)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    if (!thirtyTwoBits)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
         xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen.root_visual)
                return visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0x00ff00 &&
                       visuals.data->blue_mask == 0x0000ff;
    return false;
}

// A reply of the X server, freed as XCB asks.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool attach(xcb_connection_t* connection, std::uint32_t segment, int id) {
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(connection,
                          xcb_shm_attach_checked(connection, segment, std::uint32_t(id), 1)),
        &std::free);
    return !error;
}

// Memory of `bytes` for the decoded pixels, shared with the X server as `segment`
// when a connection is given (`attached` says whether it took it). It is marked
// for removal at once, so that it goes when the last one lets it go, also should
// the process end abruptly. Null when there is none.
std::uint32_t* sharedPixels(std::size_t bytes, xcb_connection_t* connection, std::uint32_t segment,
                            bool& attached) {
    attached = false;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* address = shmat(id, nullptr, 0);
    // The pages are made at once: touched one by one as the rows come out of
    // libjpeg, they cost more than the decode itself. An older kernel, which
    // knows no such advice, leaves them to come as they are touched.
    if (address != reinterpret_cast<void*>(-1))
        madvise(address, bytes, MADV_POPULATE_WRITE);
    if (address != reinterpret_cast<void*>(-1) && connection)
        attached = attach(connection, segment, id);
    shmctl(id, IPC_RMID, nullptr);
    return address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<std::uint32_t*>(address);
}

bool sharesMemory(xcb_connection_t* connection) {
    const Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr),
        &std::free);
    return bool(version);
}

bool windowManagerRuns(xcb_connection_t* connection, const xcb_screen_t& screen) {
    constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, screen.root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        &std::free);
    return property && xcb_get_property_value_length(property.get()) > 0;
}

struct ManagerAtoms {
    xcb_atom_t requestExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t utility = XCB_ATOM_NONE;
    xcb_atom_t normal = XCB_ATOM_NONE;
};

std::optional<ManagerAtoms> managerAtoms(xcb_connection_t* connection) {
    constexpr std::array<std::string_view, 5> kNames{
        "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"};
    // Asked all at once: one round trip.
    std::array<xcb_intern_atom_cookie_t, kNames.size()> cookies{};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, std::uint16_t(kNames[i].size()), kNames[i].data());
    std::array<xcb_atom_t, kNames.size()> atoms{};
    bool all = true;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        all = all && reply;
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    if (!all)
        return std::nullopt;
    return ManagerAtoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};
}

std::optional<FrameWidths> frameWidthsOf(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t frameExtents) {
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!property || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 4 * 4)
        return std::nullopt;
    const auto* widths = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    constexpr std::uint32_t kMost = 1000; // no frame is wider: anything else is a fault
    if (std::any_of(widths, widths + 4, [](std::uint32_t width) { return width > kMost; }))
        return std::nullopt;
    return FrameWidths{int(widths[0]), int(widths[1]), int(widths[2]), int(widths[3])};
}

// The frames a window manager puts around the main window (a normal window) and
// the image window (a utility window, as the toolkit marks a tool window), asked
// with _NET_REQUEST_FRAME_EXTENTS before either window exists; nothing when it
// does not answer soon.
std::optional<std::pair<FrameWidths, FrameWidths>> askFrames(xcb_connection_t* connection,
                                                             const xcb_screen_t& screen) {
    const auto atoms = managerAtoms(connection);
    if (!atoms)
        return std::nullopt;
    const std::array<std::vector<xcb_atom_t>, 2> types{
        {{atoms->normal}, {atoms->utility, atoms->normal}}};
    std::array<xcb_window_t, 2> probes{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        probes[i] = xcb_generate_id(connection);
        const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probes[i], screen.root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_EVENT_MASK,
                          events);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, probes[i], atoms->windowType,
                            XCB_ATOM_ATOM, 32, std::uint32_t(types[i].size()), types[i].data());
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = probes[i];
        request.type = atoms->requestExtents;
        xcb_send_event(connection, 0, screen.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
    }
    xcb_flush(connection);
    // A window manager that knows the request answers at once; one that does not
    // costs this thread this long, never the program.
    constexpr auto kWait = std::chrono::milliseconds(250);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::array<bool, 2> answered{};
    while (!(answered[0] && answered[1])) {
        while (auto* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                for (std::size_t i = 0; i < probes.size(); ++i)
                    answered[i] = answered[i] || (change->window == probes[i] &&
                                                  change->atom == atoms->frameExtents);
            }
            std::free(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if ((answered[0] && answered[1]) || left.count() <= 0 ||
            xcb_connection_has_error(connection))
            break;
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&readable, 1, int(left.count()));
    }
    std::optional<std::pair<FrameWidths, FrameWidths>> frames;
    if (answered[0] && answered[1]) {
        const auto main = frameWidthsOf(connection, probes[0], atoms->frameExtents);
        const auto image = frameWidthsOf(connection, probes[1], atoms->frameExtents);
        if (main && image)
            frames = std::pair(*main, *image);
    }
    for (const auto probe : probes)
        xcb_destroy_window(connection, probe);
    return frames;
}

// XWayland (which says so from version 23.1 on): the Wayland compositor, not the
// program, places the windows there.
bool isXWayland(xcb_connection_t* connection) {
    constexpr char kName[] = "XWAYLAND";
    const Reply<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr),
        &std::free);
    return !extension || extension->present;
}

// Puts a stored row of `width` pixels, row `y` of a stored picture `height` rows
// high, where the orientation turns it in `pixels`.
void placeRow(const std::uint32_t* row, std::size_t width, int orientation, std::size_t y,
              std::size_t height, std::uint32_t* pixels) {
    const auto place =
        placeOfRow(orientation, std::ptrdiff_t(y), std::ptrdiff_t(width), std::ptrdiff_t(height));
    auto* to = pixels + place.start;
    for (std::size_t x = 0; x < width; ++x, to += place.step)
        *to = row[x];
}

// Decodes the stored part `stored` of a started decompression and puts it,
// turned, into `pixels`, pixel for pixel what the program's own decode of the
// region gives: the crop and the skip begin a block of MCUs early, so that the
// smooth upsampling of the edge pixels sees their true neighbours.
void decodePart(jpeg_decompress_struct& info, PixelRect stored, int orientation,
                const std::optional<ColourConversion>& colours, std::uint32_t* pixels) {
    const int margin = 2 * DCTSIZE * std::max(info.max_h_samp_factor, info.max_v_samp_factor);
    auto left = JDIMENSION(std::max(0, stored.left - margin));
    auto width =
        JDIMENSION(std::min(int(info.image_width), stored.left + stored.width + margin)) - left;
    jpeg_crop_scanline(&info, &left, &width);
    if (const auto skip = JDIMENSION(std::max(0, stored.top - margin)); skip > 0)
        jpeg_skip_scanlines(&info, skip);
    std::vector<std::uint32_t> row(info.output_width);
    auto* rowStart = reinterpret_cast<JSAMPROW>(row.data());
    auto* partRow = row.data() + (stored.left - int(left));
    const int bottom = stored.top + stored.height;
    while (int(info.output_scanline) < bottom) {
        const int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &rowStart, 1) != 1)
            break;
        if (y < stored.top)
            continue;
        if (colours)
            colours->convert(partRow, std::size_t(stored.width));
        if (orientation == 1)
            std::copy_n(partRow, stored.width, pixels + std::size_t(y - stored.top) * stored.width);
        else
            placeRow(partRow, std::size_t(stored.width), orientation, std::size_t(y - stored.top),
                     std::size_t(stored.height), pixels);
    }
}

} // namespace

EarlyDecode decodeEarlyJpeg(const char* path, std::int64_t mostBytes, EarlyRoom room,
                            const PixelsFor& pixelsFor, const std::atomic<bool>& stop,
                            const ConversionFor& conversionFor, FileState* opened) {
    FileState state;
    std::unique_ptr<std::FILE, FileCloser> file(openRegularFile(path, state));
    if (!file)
        return EarlyDecode::none;
    if (opened)
        *opened = state;
    JpegDecompression jpeg;
    auto& info = jpeg.info();
    jpeg_progress_mgr progress{};
    progress.progress_monitor = stopWhenAsked;
    info.client_data = const_cast<std::atomic<bool>*>(&stop);
    const bool headerRead = jpeg.readHeader([&](jpeg_decompress_struct& created) {
        created.progress = &progress;
        jpeg_stdio_src(&created, file.get());
    });
    if (!headerRead)
        return EarlyDecode::none;
    const bool shownAsIs = info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB ||
                           info.jpeg_color_space == JCS_GRAYSCALE;
    const int orientation = jpeg.orientation();
    const bool sideways = orientationTurnsSideways(orientation);
    const int storedWidth = int(info.image_width);
    const int storedHeight = int(info.image_height);
    const int uprightWidth = sideways ? storedHeight : storedWidth;
    const int uprightHeight = sideways ? storedWidth : storedHeight;
    // A picture too large to decode at once shows its top left part, as much as
    // the room holds; not one of several scans, which libjpeg reads whole first.
    const bool whole = decodedBytes(storedWidth, storedHeight) <= mostBytes;
    const PixelRect part{0, 0, std::min(uprightWidth, room.width),
                         std::min(uprightHeight, room.height)};
    const bool partShown = !whole && !jpeg_has_multiple_scans(&info) && part.width > 0 &&
                           part.height > 0 &&
                           decodedBytes(part.width, part.height) <= kMostPartFactor * mostBytes;
    std::uint32_t* pixels = nullptr;
    if (shownAsIs && (whole || partShown))
        pixels =
            whole ? pixelsFor(uprightWidth, uprightHeight) : pixelsFor(part.width, part.height);
    if (!pixels)
        return EarlyDecode::none;
    const auto profile = jpeg.colourProfile();
    const auto colours = profile.empty() ? std::nullopt : conversionFor(profile);
    // Grey pictures too, as the X server takes them.
    jpeg.decodeInto(kRgb32Space);
    const bool decoded = jpeg.run([&] {
        jpeg_start_decompress(&info);
        if (!whole) {
            decodePart(info, storedRegion(part, orientation, storedWidth, storedHeight),
                       orientation, colours, pixels);
            jpeg_abort_decompress(&info);
            return;
        }
        const std::size_t width = info.output_width;
        constexpr JDIMENSION kRows = 16;
        // An upright picture's rows go straight into place; a turned one's through
        // a few rows of their own, each pixel then put where the turn takes it.
        std::vector<std::uint32_t> turning(orientation == 1 ? 0 : kRows * width);
        while (info.output_scanline < info.output_height) {
            std::array<JSAMPROW, kRows> rows{};
            const auto first = info.output_scanline;
            const auto count = std::min<JDIMENSION>(kRows, info.output_height - first);
            auto* into = turning.empty() ? pixels + first * width : turning.data();
            for (JDIMENSION r = 0; r < count; ++r)
                rows[r] = reinterpret_cast<JSAMPROW>(into + r * width);
            const auto read = jpeg_read_scanlines(&info, rows.data(), count);
            if (colours)
                colours->convert(into, read * width);
            for (JDIMENSION r = 0; r < read && !turning.empty(); ++r)
                placeRow(turning.data() + r * width, width, orientation, first + r,
                         info.output_height, pixels);
        }
        jpeg_finish_decompress(&info);
    });
    // Anything libjpeg went on over is left to the program, which judges it.
    if (!decoded || jpeg.warned())
        return EarlyDecode::none;
    return whole ? EarlyDecode::whole : EarlyDecode::part;
}

void releaseEarlyPixels(void* pixels) {
    shmdt(pixels);
}

EarlyPicture::EarlyPicture(std::string path, std::int64_t mostBytes, int left, int top)
    : waylandSession_([] {
          const char* wayland = std::getenv("WAYLAND_DISPLAY");
          return wayland && *wayland;
      }()),
      thread_([this, path = std::move(path), mostBytes, left, top] {
          run(path, mostBytes, left, top);
      }) {}

EarlyPicture::~EarlyPicture() {
    hide();
    if (decoded_.pixels)
        releaseEarlyPixels(decoded_.pixels);
}

void EarlyPicture::join() {
    std::call_once(joined_, [this] { thread_.join(); });
}

bool EarlyPicture::wasShown() {
    join();
    return window_ != 0;
}

std::optional<EarlyDecoded> EarlyPicture::take() {
    join();
    if (!decoded_.pixels)
        return std::nullopt;
    return std::exchange(decoded_, {});
}

void EarlyPicture::hide() {
    stop_ = true;
    join();
    if (!connection_)
        return;
    if (window_)
        xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
    connection_ = nullptr;
    window_ = 0;
}

const xcb_screen_t* EarlyPicture::screenToShowOn() {
    auto* connection = xcb_connect(nullptr, &screenNumber_);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    connection_ = connection;
    const auto* setup = xcb_get_setup(connection);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int s = 0; s < screenNumber_ && screens.rem; ++s)
        xcb_screen_next(&screens);
    if (!screens.rem || !rootTakesBgrx(*setup, *screens.data) || waylandSession_ ||
        isXWayland(connection) || !sharesMemory(connection))
        return nullptr;
    // A window manager frames the windows, and the image window stands where the
    // frames take it.
    if (windowManagerRuns(connection, *screens.data)) {
        const auto frames = askFrames(connection, *screens.data);
        if (!frames)
            return nullptr;
        shift_ = startImageShift(frames->first, frames->second);
    }
    return screens.data;
}

void EarlyPicture::run(const std::string& path, std::int64_t mostBytes, int left, int top) {
    // The server is asked about first: the picture is decoded straight into memory
    // it reads it from.
    const auto* screen = screenToShowOn();
    const auto segment = screen ? xcb_generate_id(connection_) : 0;
    bool attached = false;
    EarlyDecoded picture;
    const auto pixelsFor = [&](int width, int height) {
        // A picture larger than the screen is shown whole, and the screen cuts it
        // where the image window's room ends; no window is wider than X's coordinates.
        constexpr int kMostSide = 32767;
        const bool showable = screen && width + 2 <= kMostSide && height + 2 <= kMostSide;
        picture.width = width;
        picture.height = height;
        picture.pixels = sharedPixels(std::size_t(width) * std::size_t(height) * 4,
                                      showable ? connection_ : nullptr, segment, attached);
        return picture.pixels;
    };
    // The monitor's profile is asked for only for a picture with a profile of its own.
    const auto conversionFor = [&](std::span<const std::uint8_t> profile) {
        const DisplayColours display(connection_
                                         ? publishedDisplayProfile(connection_, screenNumber_)
                                         : std::vector<std::uint8_t>());
        return display.conversionFrom(profile);
    };
    left += shift_.across;
    top += shift_.down;
    // The picture stands inside the image window's one-pixel frame; what lies
    // past the screen's edges nobody sees.
    const EarlyRoom room =
        screen ? EarlyRoom{screen->width_in_pixels - left - 1, screen->height_in_pixels - top - 1}
               : EarlyRoom{};
    const auto decoded = decodeEarlyJpeg(path.c_str(), mostBytes, room, pixelsFor, stop_,
                                         conversionFor, &picture.file);
    if (decoded != EarlyDecode::none && attached)
        show(picture, segment, *screen, left, top);
    else if (attached)
        xcb_shm_detach(connection_, segment);
    // Only a whole picture is the program's: a part it decodes again, its own way.
    if (decoded == EarlyDecode::whole)
        decoded_ = picture;
    else if (picture.pixels)
        releaseEarlyPixels(picture.pixels);
}

void EarlyPicture::show(const EarlyDecoded& picture, std::uint32_t segment,
                        const xcb_screen_t& screen, int left, int top) {
    auto* connection = connection_;
    const auto framedWidth = std::uint16_t(picture.width + 2);
    const auto framedHeight = std::uint16_t(picture.height + 2);

    // Override-redirect: the window is the program's own until the image window
    // takes its place, and never takes the keyboard. Without a background it is
    // not filled first: the picture goes straight onto the screen as it maps,
    // which on a small machine is more than twice as quick as through a pixmap.
    const auto window = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, std::int16_t(left),
                      std::int16_t(top), framedWidth, framedHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    constexpr char kTitle[] = "Kelvaro 4";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof kTitle - 1, kTitle);
    xcb_map_window(connection, window);
    const auto pen = xcb_generate_id(connection);
    const std::uint32_t penColour[] = {kEarlyFrameColour};
    xcb_create_gc(connection, pen, window, XCB_GC_FOREGROUND, penColour);
    const xcb_rectangle_t frame{0, 0, std::uint16_t(framedWidth - 1),
                                std::uint16_t(framedHeight - 1)};
    xcb_poly_rectangle(connection, window, pen, 1, &frame);
    const auto width = std::uint16_t(picture.width);
    const auto height = std::uint16_t(picture.height);
    xcb_shm_put_image(connection, window, pen, width, height, 0, 0, width, height, 1, 1,
                      screen.root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    xcb_shm_detach(connection, segment);
    xcb_free_gc(connection, pen);
    xcb_flush(connection);
    window_ = window;
}

} // namespace kelvaro
