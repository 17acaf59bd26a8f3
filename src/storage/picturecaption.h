#pragma once
// A picture's own caption and keywords, as photo managers keep them: XMP
// (Xmp.dc.description and Xmp.dc.subject) in a sidecar file beside the picture
// or inside the picture, or the older IPTC caption and keywords inside it. Read
// with exiv2. Texts are UTF-8; keywords come back joined as the description
// store keeps them (see joinKeywords).

#include "storage/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

enum class CaptionSource { sidecar, pictureXmp, pictureIptc };

struct PictureCaption {
    std::string description;
    std::string keywords;
    CaptionSource source = CaptionSource::sidecar;
    std::filesystem::path file; // the sidecar or the picture it was read from

    bool operator==(const PictureCaption&) const = default;
};

// The sidecars a picture may have, in the order they are looked for:
// "sunset.jpg.xmp" (the name most photo managers write), then "sunset.xmp".
std::vector<std::filesystem::path> sidecarNames(const std::filesystem::path& picture);

// The caption of a picture: from its first sidecar that holds a description or
// keywords, else from the XMP inside the picture, else from its IPTC. Nothing
// when none holds either; a failure, naming the file, when a sidecar or the
// picture cannot be read.
Outcome<std::optional<PictureCaption>> readPictureCaption(const std::filesystem::path& picture);

// The caption of one sidecar file; nothing when it holds no description or
// keywords.
Outcome<std::optional<PictureCaption>> readSidecarCaption(const std::filesystem::path& sidecar);

// The caption inside the picture, from its XMP, else from its IPTC.
Outcome<std::optional<PictureCaption>> readEmbeddedCaption(const std::filesystem::path& picture);

// Keywords as the store keeps them: one text, separated by blanks, a keyword
// holding a blank put between quote characters ("new york" cat). Empty and
// repeated keywords are left out.
std::string joinKeywords(const std::vector<std::string>& keywords);

// The keywords of such a text: split at blanks, a run between quote characters
// kept whole (an unclosed quote runs to the end).
std::vector<std::string> splitKeywords(std::string_view keywords);

} // namespace kelvaro
