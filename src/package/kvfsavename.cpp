#include "package/kvfsavename.h"

#include <algorithm>

namespace kelvaro {

namespace {

std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

} // namespace

std::string kvfSaveName(std::string_view chosen) {
    const std::size_t nameStart = chosen.rfind('/') + 1; // npos + 1 == 0
    const std::string_view folder = chosen.substr(0, nameStart);
    std::string name(chosen.substr(nameStart));
    if (characterCount(name) > 4 && name.ends_with("kvf")) {
        return std::string(chosen);
    }
    std::replace(name.begin(), name.end(), '.', '_');
    return std::string(folder) + name + ".kvf";
}

} // namespace kelvaro
