/*
 * Writes a picture's description and keywords as XMP, either into a sidecar file or into the
 * picture itself. Both writers first load the metadata already there, let setCaption replace the
 * two properties, and write everything back, so other properties survive. The failures they detect
 * are returned as a Status built by notWritten, with the file and the reason.
 */
#include "captionwriter.h"

#include "storage/failures.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <exiv2/exiv2.hpp>

namespace kelvaro::kvtool {
namespace {

constexpr const char* kDescriptionKey = "Xmp.dc.description";
constexpr const char* kSubjectKey = "Xmp.dc.subject";

// Empty input removes: an empty description drops the default-language text, and no keywords drop
// the whole subject property.
void setCaption(Exiv2::XmpData& xmp, const std::string& description, const std::string& keywords) {
    const Exiv2::XmpKey descriptionKey(kDescriptionKey);
    // Other languages a photo manager keeps stay; the default one is ours.
    Exiv2::LangAltValue alternatives;
    if (const auto it = xmp.findKey(descriptionKey); it != xmp.end()) {
        // A value of another type cannot be carried over as languages; it is erased and the
        // property starts afresh.
        if (const auto* held = dynamic_cast<const Exiv2::LangAltValue*>(&it->value()))
            alternatives = *held;
        // add() appends without looking for the key, so the old entry must go first. The languages
        // are copied before that because held points into the entry.
        xmp.erase(it);
    }
    alternatives.value_.erase("x-default");
    if (!description.empty())
        alternatives.value_["x-default"] = description;
    // If "de" and "x-default" were held and the description is empty, "de" alone is written back;
    // if nothing is left, the property is not added at all.
    if (!alternatives.value_.empty())
        xmp.add(descriptionKey, &alternatives);

    const Exiv2::XmpKey subjectKey(kSubjectKey);
    if (const auto it = xmp.findKey(subjectKey); it != xmp.end())
        xmp.erase(it);
    const auto words = splitKeywords(keywords);
    if (words.empty())
        return;
    const auto bag = Exiv2::Value::create(Exiv2::xmpBag);
    // Each read() on an array value appends one item, so the bag ends up with one entry for each
    // keyword.
    for (const auto& word : words)
        bag->read(word);
    xmp.add(subjectKey, bag.get());
}

Failure notWritten(const std::filesystem::path& file, const std::string& why) {
    return {FileFailure::cannotWrite, "cannot write " + file.string() + ": " + why};
}

} // namespace

Outcome<std::optional<PictureCaption>> currentCaption(const std::filesystem::path& file,
                                                      CaptionSource where) {
    return where == CaptionSource::sidecar ? readSidecarCaption(file) : readEmbeddedCaption(file);
}

Status writeSidecarCaption(const std::filesystem::path& sidecar, const std::string& description,
                           const std::string& keywords) {
    Exiv2::XmpData xmp;
    std::error_code error;
    // Without a sidecar xmp stays empty, and the new file holds just the caption.
    if (std::filesystem::exists(sidecar, error)) {
        QFile held(QFile::decodeName(sidecar.c_str()));
        if (!held.open(QIODevice::ReadOnly))
            return notWritten(sidecar, held.errorString().toStdString());
        // Stopping here keeps a file of another kind under that name from being overwritten.
        if (Exiv2::XmpParser::decode(xmp, held.readAll().toStdString()) != 0)
            return notWritten(sidecar, "it is there but is no XMP file; it is left as it is");
    }
    setCaption(xmp, description, keywords);
    std::string packet;
    try {
        if (Exiv2::XmpParser::encode(packet, xmp) != 0)
            return notWritten(sidecar, "the XMP cannot be formed");
    } catch (const Exiv2::AnyError& e) {
        return notWritten(sidecar, e.what());
    }
    // Written whole to a new file that then takes the sidecar's place, so that a
    // failure leaves the old sidecar as it was.
    QSaveFile out(QFile::decodeName(sidecar.c_str()));
    if (!out.open(QIODevice::WriteOnly))
        return notWritten(sidecar, out.errorString().toStdString());
    // The writes need no check of their own: QSaveFile remembers a failed one, and commit() then
    // returns false and leaves the old file.
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write(packet.data(), static_cast<qint64>(packet.size()));
    if (!out.commit())
        return notWritten(sidecar, out.errorString().toStdString());
    return succeeded();
}

Status writePictureCaption(const std::filesystem::path& picture, const std::string& description,
                           const std::string& keywords) {
    try {
        const auto image = Exiv2::ImageFactory::open(picture.string());
        // Needed before writeMetadata, which writes what the image object holds: without reading
        // first, the picture's existing metadata would be lost.
        image->readMetadata();
        setCaption(image->xmpData(), description, keywords);
        image->writeMetadata();
    } catch (const Exiv2::AnyError& e) {
        return notWritten(picture, e.what());
    }
    return succeeded();
}

} // namespace kelvaro::kvtool
