/*
 * Finds the description and keywords that belong to a picture and turns keyword lists into one
 * text and back. readPictureCaption goes through the sidecars and then the picture itself, where
 * XMP comes before IPTC. Each source ends in captionOf, whose empty result tells the caller to try
 * the next one, while a failure ends the search. Errors thrown by exiv2 are caught in the two
 * reading functions and become a Failure that names the file.
 */
#include "storage/picturecaption.h"

#include "storage/failures.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kelvaro {
namespace {

constexpr const char* kDescriptionKey = "Xmp.dc.description";
constexpr const char* kSubjectKey = "Xmp.dc.subject";
constexpr const char* kIptcCaptionKey = "Iptc.Application2.Caption";
constexpr const char* kIptcKeywordsKey = "Iptc.Application2.Keywords";
constexpr const char* kIptcCharsetKey = "Iptc.Envelope.CharacterSet";
constexpr std::string_view kIptcUtf8 = "\x1b%G";
// A sidecar larger than this is no caption file; it is not read.
constexpr std::uintmax_t kLargestSidecar = 16u << 20;

Failure unreadable(const std::filesystem::path& file, const std::string& why) {
    return {FileFailure::cannotRead, "cannot read " + file.string() + ": " + why};
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Past this test a last non-blank character must exist too. "  sea view\n" has first 2 and
    // last 9, so 8 characters are kept.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The description in the reader's language alternatives: the default one, else
// the first; a plain text as it is.
std::string xmpDescription(const Exiv2::XmpData& xmp) {
    const auto it = xmp.findKey(Exiv2::XmpKey(kDescriptionKey));
    if (it == xmp.end())
        return {};
    // The texts are taken from the map because toString on such a value would put the language tag
    // in front of each. Without an x-default entry the first in the map's own order is used, which
    // need not be the first in the file.
    if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
        if (alternatives->value_.empty())
            return {};
        const auto preferred = alternatives->value_.find("x-default");
        return preferred != alternatives->value_.end() ? preferred->second
                                                       : alternatives->value_.begin()->second;
    }
    return it->toString();
}

std::vector<std::string> xmpSubjects(const Exiv2::XmpData& xmp) {
    std::vector<std::string> subjects;
    const auto it = xmp.findKey(Exiv2::XmpKey(kSubjectKey));
    if (it == xmp.end())
        return subjects;
    for (long i = 0; i < it->count(); ++i)
        subjects.push_back(it->toString(i));
    return subjects;
}

std::optional<PictureCaption> captionOf(std::string description,
                                        const std::vector<std::string>& keywords,
                                        CaptionSource source, const std::filesystem::path& file) {
    PictureCaption caption{trimmed(std::move(description)), joinKeywords(keywords), source, file};
    // Either part alone makes a caption. Both are trimmed by now, so a source holding only blanks
    // counts as empty and the search goes on.
    if (caption.description.empty() && caption.keywords.empty())
        return std::nullopt;
    return caption;
}

std::optional<PictureCaption> xmpCaption(const Exiv2::XmpData& xmp, CaptionSource source,
                                         const std::filesystem::path& file) {
    return captionOf(xmpDescription(xmp), xmpSubjects(xmp), source, file);
}

// IPTC texts are UTF-8 when the envelope says so; older writers used Latin-1,
// which is taken for any text that is not valid UTF-8.
std::string iptcText(std::string bytes, bool declaredUtf8) {
    if (declaredUtf8)
        return bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when its result is converted to a QString, so this must not become
    // auto: hasError below would then be asked before anything was decoded.
    const QString decoded = utf8(QByteArrayView(bytes));
    if (!utf8.hasError())
        return bytes;
    // Latin-1 has a character for every byte, so this cannot fail: the byte FC, which UTF-8 never
    // uses, becomes the two bytes C3 BC.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::optional<PictureCaption> iptcCaption(const Exiv2::IptcData& iptc,
                                          const std::filesystem::path& file) {
    const auto charset = iptc.findKey(Exiv2::IptcKey(kIptcCharsetKey));
    const bool utf8 = charset != iptc.end() && charset->toString() == kIptcUtf8;
    std::string description;
    std::vector<std::string> keywords;
    // IPTC repeats the keyword entry once per keyword, so the whole list is walked. Of several
    // captions the first that is not empty stays.
    for (const auto& datum : iptc) {
        if (datum.key() == kIptcCaptionKey && description.empty())
            description = iptcText(datum.toString(), utf8);
        else if (datum.key() == kIptcKeywordsKey)
            keywords.push_back(iptcText(datum.toString(), utf8));
    }
    return captionOf(std::move(description), keywords, CaptionSource::pictureIptc, file);
}

// Shared by joinKeywords and splitKeywords: what makes one add quotes must be exactly what makes
// the other split, or a joined text would come apart differently.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::filesystem::path> sidecarNames(const std::filesystem::path& picture) {
    auto beside = picture;
    beside += ".xmp";
    auto replacing = picture;
    replacing.replace_extension(".xmp");
    // For a picture without an extension, such as "sunset", both ways give "sunset.xmp", which is
    // listed once.
    if (replacing == beside || !picture.has_extension())
        return {beside};
    return {beside, replacing};
}

Outcome<std::optional<PictureCaption>> readSidecarCaption(const std::filesystem::path& sidecar) {
    std::error_code error;
    const auto size = std::filesystem::file_size(sidecar, error);
    if (error)
        return unreadable(sidecar, error.message());
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (size > kLargestSidecar)
        return unreadable(sidecar, "larger than any XMP file");
    std::ifstream in(sidecar, std::ios::binary);
    const std::string packet{std::istreambuf_iterator<char>(in), {}};
    // A file that did not open has failbit set and an empty packet, which must not go on to the
    // decoder as if it were the content.
    if (!in.good() && !in.eof())
        return unreadable(sidecar, "the file cannot be read");
    Exiv2::XmpData xmp;
    try {
        // The decoder reports trouble in two ways, by a result other than 0 and by throwing; both
        // end as a failure.
        if (Exiv2::XmpParser::decode(xmp, packet) != 0)
            return unreadable(sidecar, "not an XMP file");
    } catch (const Exiv2::AnyError& e) {
        return unreadable(sidecar, e.what());
    }
    return xmpCaption(xmp, CaptionSource::sidecar, sidecar);
}

Outcome<std::optional<PictureCaption>> readPictureCaption(const std::filesystem::path& picture) {
    for (const auto& sidecar : sidecarNames(picture)) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(sidecar, error))
            continue;
        auto caption = readSidecarCaption(sidecar);
        // The first test is for a failure, the second for a caption found; either one is the
        // answer. Only a readable sidecar without description and keywords lets the loop go on, so
        // an empty "sunset.jpg.xmp" leads to "sunset.xmp".
        if (!caption || *caption)
            return caption;
    }
    return readEmbeddedCaption(picture);
}

Outcome<std::optional<PictureCaption>> readEmbeddedCaption(const std::filesystem::path& picture) {
    try {
        const auto image = Exiv2::ImageFactory::open(picture.string());
        // Opening only recognises the image type; xmpData and iptcData stay empty until this call.
        image->readMetadata();
        // The sources are not mixed: XMP that holds only keywords is returned without a
        // description, even if the IPTC has one.
        if (auto caption = xmpCaption(image->xmpData(), CaptionSource::pictureXmp, picture))
            return caption;
        return iptcCaption(image->iptcData(), picture);
    } catch (const Exiv2::AnyError& e) {
        return unreadable(picture, e.what());
    }
}

std::string joinKeywords(const std::vector<std::string>& keywords) {
    std::vector<std::string> kept;
    std::string joined;
    for (const auto& keyword : keywords) {
        const auto word = trimmed(keyword);
        // Words are compared after trimming and byte for byte, so " cat" repeats "cat" but "Cat"
        // does not. The first occurrence sets the order.
        if (word.empty() || std::find(kept.begin(), kept.end(), word) != kept.end())
            continue;
        kept.push_back(word);
        if (!joined.empty())
            joined += ' ';
        const bool grouped = std::any_of(word.begin(), word.end(), isBlank);
        joined += grouped ? '"' + word + '"' : word;
    }
    return joined;
}

std::vector<std::string> splitKeywords(std::string_view keywords) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < keywords.size()) {
        if (isBlank(keywords[at])) {
            ++at;
            continue;
        }
        // A quote character opens a group only at the start of a word; within a word, as in 5"x7,
        // it is an ordinary character.
        const bool quoted = keywords[at] == '"';
        const auto start = quoted ? at + 1 : at;
        auto end = start;
        if (quoted) {
            // Without a closing quote find gives npos, which min turns into the end of the text.
            end = std::min(keywords.find('"', start), keywords.size());
        } else {
            while (end < keywords.size() && !isBlank(keywords[end]))
                ++end;
        }
        if (auto word = trimmed(std::string(keywords.substr(start, end - start))); !word.empty())
            words.push_back(std::move(word));
        // Steps over the closing quote. In "new york" cat the group starts at 1 and ends at 9, so
        // reading resumes at 10. After an unclosed quote this lands one past the size, which ends
        // the loop.
        at = quoted ? end + 1 : end;
    }
    return words;
}

} // namespace kelvaro
