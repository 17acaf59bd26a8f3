#pragma once
// AVIF pictures through libavif.

#include "platform/animationframes.h"
#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <memory>
#include <optional>

class QFile;

namespace kelvaro {

// Whether libavif here has a codec that decodes AV1.
bool hasAvifDecoder();

// The picture's size as stored; nothing when the file does not tell.
std::optional<QSize> avifDeclaredSize(QByteArrayView file);

// The AVIF file's picture, turned and mirrored as the file says, in the
// display's colours. Refused (pictureTooLarge) before anything is decoded when its size takes
// more than `budgetBytes` decoded; noDecoder when no codec here reads it.
Outcome<QImage> decodeAvif(QByteArrayView file, qint64 budgetBytes);

// The frames of an AVIF image sequence, `bytes` being the bytes of `file`, which the
// frames keep open; nothing for a single picture, or frames over the budget (as
// openAnimation). libavif does not tell the sequence's loops: it plays for ever.
std::unique_ptr<AnimationFrames> openAvifFrames(std::unique_ptr<QFile> file, QByteArrayView bytes,
                                                qint64 budgetBytes);

} // namespace kelvaro
