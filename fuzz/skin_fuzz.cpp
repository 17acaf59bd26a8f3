// The skin file is the user's own text: any bytes must parse without harm, and
// every colour it sets must read as a colour or be refused.

#include "core/skinfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    kelvaro::SkinColours colours;
    kelvaro::parseSkin(content, colours);
    for (const auto* colour :
         {&colours.text, &colours.formback, &colours.formtext, &colours.button}) {
        // A colour is the rest of one item: it never holds more than the file.
        if (colour->size() > size)
            std::abort();
        if (const auto value = kelvaro::colourValue(*colour); value && *value > 0xFFFFFF)
            std::abort();
    }
    (void)kelvaro::colourValue(content);
    return 0;
}
