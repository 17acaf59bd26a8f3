#pragma once
// The gallery page kv_html writes: index.html in the picture folder, showing a
// thumbnail, the name and the stored description of every picture, with links
// relative to the folder so that it can be put on a web site as it is. The
// thumbnails go into the folder's kv_thumbnails/ subfolder.

#include "storage/descriptionstore.h"
#include "storage/outcome.h"

#include <QString>

namespace kelvaro {

inline constexpr const char* kGalleryPage = "index.html";
inline constexpr const char* kThumbnailFolder = "kv_thumbnails";

struct Gallery {
    int pictures = 0;
    int unreadable = 0; // pictures listed without a thumbnail
};

// Writes the page for `folder` (with or without its closing "/"), looking the
// descriptions up in `store` under the folder text, or else under the folder
// text followed by "./" (the folder browsed with "." selected). A page of the
// same name that kv_html did not write is left alone: that is a failure.
Outcome<Gallery> writeGallery(const QString& folder, const DescriptionStore& store);

} // namespace kelvaro
