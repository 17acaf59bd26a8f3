/*
 * Turns a chosen path into the one to save under, changing at most what follows the last "/".
 */
#include "package/kvfsavename.h"

#include "storage/utf8.h"

#include <algorithm>

namespace kelvaro {

std::string kvfSaveName(std::string_view chosen) {
    const std::size_t nameStart = chosen.rfind('/') + 1; // npos + 1 == 0
    const std::string_view folder = chosen.substr(0, nameStart);
    std::string name(chosen.substr(nameStart));
    if (utf8Length(name) > 4 && name.ends_with("kvf")) {
        return std::string(chosen);
    }
    // So ".kvf", with only four characters, becomes "_kvf.kvf".
    std::replace(name.begin(), name.end(), '.', '_');
    return std::string(folder) + name + ".kvf";
}

} // namespace kelvaro
