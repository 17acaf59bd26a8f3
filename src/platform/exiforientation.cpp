#include "platform/exiforientation.h"

#include <QTransform>
#include <QtEndian>
#include <optional>

namespace kelvaro {
namespace {

constexpr int kAsStored = 1;
constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kUnsignedShort = 3;
// EXIF names five directories at most; a few more are tolerated, a loop is not.
constexpr int kMostDirectories = 10;

// The TIFF structure after "Exif\0\0", in the byte order its header names.
class Tiff {
public:
    explicit Tiff(QByteArrayView bytes) : bytes_(bytes) {}

    bool readOrder() {
        if (bytes_.startsWith("II"))
            little_ = true;
        else if (bytes_.startsWith("MM"))
            little_ = false;
        else
            return false;
        return true;
    }

    std::optional<quint16> u16(qsizetype at) const {
        if (at < 0 || at + 2 > bytes_.size())
            return std::nullopt;
        const auto* p = bytes_.data() + at;
        return little_ ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }

    std::optional<quint32> u32(qsizetype at) const {
        if (at < 0 || at + 4 > bytes_.size())
            return std::nullopt;
        const auto* p = bytes_.data() + at;
        return little_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    qsizetype size() const { return bytes_.size(); }

private:
    QByteArrayView bytes_;
    bool little_ = true;
};

// The orientation in one directory entry of 12 bytes: tag, type, count, value.
std::optional<int> entryOrientation(const Tiff& tiff, qsizetype at) {
    if (tiff.u16(at) != kOrientationTag)
        return std::nullopt;
    const auto value = tiff.u16(at + 8).value_or(0);
    if (tiff.u16(at + 2) != kUnsignedShort || tiff.u32(at + 4) != 1u || value < 1 || value > 8)
        return kAsStored;
    return int(value);
}

} // namespace

int exifOrientation(QByteArrayView app1) {
    constexpr QByteArrayView header("Exif\0\0", 6);
    if (!app1.startsWith(header))
        return kAsStored;
    Tiff tiff(app1.sliced(header.size()));
    if (!tiff.readOrder() || tiff.u16(2) != 42u)
        return kAsStored;
    auto offset = tiff.u32(4);
    qsizetype at = 8;
    for (int directory = 0; directory < kMostDirectories; ++directory) {
        if (!offset || qsizetype(*offset) < at || qsizetype(*offset) >= tiff.size())
            return kAsStored;
        at = qsizetype(*offset);
        const auto entries = tiff.u16(at);
        if (!entries)
            return kAsStored;
        at += 2;
        for (int i = 0; i < *entries; ++i, at += 12) {
            if (at + 12 > tiff.size())
                return kAsStored;
            if (const auto found = entryOrientation(tiff, at))
                return *found;
        }
        offset = tiff.u32(at);
        at += 4;
        if (offset == 0u)
            return kAsStored;
    }
    return kAsStored;
}

QImage turnedUpright(QImage stored, int orientation) {
    // Mirrored first where the orientation mirrors, then turned clockwise.
    const bool mirror =
        orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
    const int degrees = orientation == 3 || orientation == 4   ? 180
                        : orientation == 5 || orientation == 8 ? 270
                        : orientation == 6 || orientation == 7 ? 90
                                                               : 0;
    if (orientation < 2 || orientation > 8)
        return stored;
    if (mirror)
        stored = std::move(stored).mirrored(true, false);
    if (degrees == 0)
        return stored;
    return stored.transformed(QTransform().rotate(degrees));
}

} // namespace kelvaro
