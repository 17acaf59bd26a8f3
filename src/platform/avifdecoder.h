#pragma once
// AVIF pictures through libavif.

#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace kelvaro {

// Whether libavif here has a codec that decodes AV1.
bool hasAvifDecoder();

// The picture's size as stored; nothing when the file does not tell.
std::optional<QSize> avifDeclaredSize(QByteArrayView file);

// The AVIF file's picture, turned and mirrored as the file says, in the
// display's colours. Refused (pictureTooLarge) before anything is decoded when its size takes
// more than `budgetBytes` decoded; noDecoder when no codec here reads it.
Outcome<QImage> decodeAvif(QByteArrayView file, qint64 budgetBytes);

} // namespace kelvaro
