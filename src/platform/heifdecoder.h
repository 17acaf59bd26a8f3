#pragma once
// HEIC and HEIF pictures (phones' photos) through libheif, and the ISO box test
// that tells them and AVIF pictures apart by their first bytes.

#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace kelvaro {

enum class IsoPicture { none, heif, avif };

// What the file type box at the start of a file says it holds.
IsoPicture isoPictureOf(QByteArrayView head);

// Whether libheif here can decode HEVC, the codec of HEIC pictures.
bool hasHeifDecoder();

// The size of the primary picture, upright; nothing when the file does not tell.
std::optional<QSize> heifDeclaredSize(QByteArrayView file);

// The primary picture of a HEIF file, turned and cropped as the file says, in the
// display's colours. Refused (pictureTooLarge) before anything is decoded when its
// size takes more than `budgetBytes` decoded; noDecoder when no codec here reads it.
Outcome<QImage> decodeHeif(QByteArrayView file, qint64 budgetBytes);

} // namespace kelvaro
