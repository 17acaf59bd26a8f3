#pragma once
// The name a new package is saved under, from the name the user chose in the
// save dialog. Texts are UTF-8; folders end with "/".

#include <string>
#include <string_view>

namespace kelvaro {

// A file name longer than four characters that ends in exactly "kvf" is used as
// it is. Any other file name has each "." replaced by "_" and ".kvf" appended.
// Only the file's own name is changed: its folders stay as the user chose them.
std::string kvfSaveName(std::string_view chosen);

} // namespace kelvaro
