#pragma once
// kvtool export-xmp and import-xmp: the description store's captions and
// keywords to and from the XMP that photo managers read and write. A caption is
// never replaced by an older one unless forced; whatever is left out is named
// on standard error with the reason.

#include <filesystem>
#include <vector>

namespace kelvaro::kvtool {

struct XmpOptions {
    bool force = false;        // replace newer captions too
    bool intoPictures = false; // export into the pictures' own XMP, not sidecars
};

// Writes every record of the store as the XMP caption of its picture.
int exportXmp(const std::filesystem::path& dataFolder, const XmpOptions& options);

// Reads the caption of every picture in the folders (sidecar, else the
// picture's XMP, else its IPTC) into the store, under the folder's canonical
// text ("/photos/trips/"), which finds a picture however it was described.
int importXmp(const std::filesystem::path& dataFolder,
              const std::vector<std::filesystem::path>& folders, const XmpOptions& options);

// The folder text the store keys a folder's descriptions by.
std::string folderTextOf(const std::filesystem::path& folder);

} // namespace kelvaro::kvtool
