/*
 * Fetches the raw ICC profile bytes that the desktop keeps as a property on a screen's root
 * window. The overload without arguments opens its own connection and passes it on with the
 * default screen number; the other then finds the screen, the atom and the property in that order,
 * as each request needs the one before. Failures come back as an empty vector.
 */
#include "colour/displayprofile.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace kelvaro {
namespace {

// Replies from xcb are malloc'ed and belong to the caller.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Larger than any monitor profile (a few kilobytes; calibrated ones with lookup
// tables some hundreds), in the 32-bit units the request counts in.
constexpr std::uint32_t kMostProfileWords = (16u << 20) / 4;

} // namespace

std::vector<std::uint8_t> publishedDisplayProfile(xcb_connection_t* connection, int screenNumber) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int s = 0; s < screenNumber && screens.rem; ++s)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    constexpr char kName[] = "_ICC_PROFILE";
    // The 1 asks for an existing atom only, so a name nobody has set creates nothing on the
    // server.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, screens.data->root, atom->atom,
                                                XCB_ATOM_CARDINAL, 0, kMostProfileWords),
                               nullptr),
        &std::free);
    // A missing property is answered with format 0, not an error.
    if (!property || property->format != 8)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    return {bytes, bytes + xcb_get_property_value_length(property.get())};
}

std::vector<std::uint8_t> publishedDisplayProfile() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return {};
    int screenNumber = 0;
    auto* connection = xcb_connect(nullptr, &screenNumber);
    std::vector<std::uint8_t> profile;
    // A failed xcb_connect still returns an object, which must be disconnected too.
    if (!xcb_connection_has_error(connection))
        profile = publishedDisplayProfile(connection, screenNumber);
    xcb_disconnect(connection);
    return profile;
}

} // namespace kelvaro
