#pragma once
// Writes a picture's caption and keywords where photo managers read them:
// Xmp.dc.description (the default language) and Xmp.dc.subject, in an XMP
// sidecar or in the picture's own XMP. Everything else the file holds is kept.

#include "storage/outcome.h"
#include "storage/picturecaption.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelvaro::kvtool {

// The caption as a sidecar or a picture holds it now; nothing when it holds none.
Outcome<std::optional<PictureCaption>> currentCaption(const std::filesystem::path& file,
                                                      CaptionSource where);

// Sets description and keywords (joined as the store keeps them) in the sidecar,
// which is made when it is missing and replaced whole otherwise; empty texts
// take their property out.
Status writeSidecarCaption(const std::filesystem::path& sidecar, const std::string& description,
                           const std::string& keywords);

// The same inside the picture, for the formats exiv2 can write XMP into.
Status writePictureCaption(const std::filesystem::path& picture, const std::string& description,
                           const std::string& keywords);

} // namespace kelvaro::kvtool
