#pragma once
// Which files are pictures when the user asks for every type this machine can
// read (PNG, WebP, TIFF, ".jpeg" and ".tif" spellings), and where that choice is
// kept: per user, beside the desktop's other settings, never in the program's
// settings file.

#include <string_view>

namespace kelvaro {

// A name the file list shows with every type on: one it always shows, or a
// picture whose ending (any letter case) names a format Qt can read here.
bool isReadablePictureName(std::string_view name);

bool loadShowAllPictureTypes();
void saveShowAllPictureTypes(bool on);

} // namespace kelvaro
