#pragma once
// Camera RAW files (DNG, CR2, NEF, ARW…) shown by the largest preview the camera
// embedded in them, read through exiv2: the sensor data itself is not developed.

#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace kelvaro {

// The size of the largest embedded preview; nothing when the file has none or
// is in no container camera RAW files come in (TIFF, CR2, CRW, MRW, ORF, RAF,
// RW2, CR3's ISO box).
std::optional<QSize> rawPreviewSize(QByteArrayView file);

// The largest embedded preview of the RAW file, upright by the file's EXIF
// orientation. notAPicture when the file is in no RAW container or has no
// preview exiv2 finds; refused (pictureTooLarge) before it is decoded when it
// takes more than `budgetBytes`.
Outcome<QImage> decodeRawPreview(QByteArrayView file, qint64 budgetBytes);

} // namespace kelvaro
