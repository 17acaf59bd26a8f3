#pragma once
// JPEG XL pictures through libjxl.

#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace kelvaro {

// Whether a file beginning with these bytes is a JPEG XL picture (bare or boxed).
bool startsJpegXl(QByteArrayView head);

// The picture's size as stored; nothing when the file does not tell.
std::optional<QSize> jpegXlDeclaredSize(QByteArrayView file);

// The JPEG XL file's picture, upright, in the display's colours. Refused
// (pictureTooLarge) before anything is decoded when its size takes more than
// `budgetBytes` decoded.
Outcome<QImage> decodeJpegXl(QByteArrayView file, qint64 budgetBytes);

} // namespace kelvaro
