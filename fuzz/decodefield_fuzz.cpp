// decodeField on any bytes: it must never read past its input, and whatever it
// gives back must survive encoding and decoding again.

#include "storage/codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const auto text = kelvaro::decodeField(stored);
    if (!text) {
        return 0;
    }
    if (text->size() > 999 || text->size() > size) {
        std::abort();
    }
    if (kelvaro::decodeField(kelvaro::encodeField(*text)) != *text) {
        std::abort();
    }
    return 0;
}
