/*
 * Makes large images with newPicture and follows the address of their pixels, to see that a copy
 * shares the block and that the block is unmapped when the last copy goes. The address is looked
 * up in the process's own list of mappings.
 */
#include "platform/picturebuffer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// Whether this address lies in a mapping of the process (Linux /proc/self/maps).
bool mapped(const uchar* address) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without the list the answer is true, so the final check that the pixels are gone fails
    // rather than passing unproved.
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    const auto at = reinterpret_cast<quintptr>(address);
    for (const auto& line : maps.readAll().split('\n')) {
        // A line begins with its range as hexadecimal start-end, and the end is the first address
        // after the mapping.
        const auto range = line.split(' ').value(0).split('-');
        if (range.size() == 2 && range[0].toULongLong(nullptr, 16) <= at &&
            at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

TEST(PictureBuffer, LargePictureHoldsItsPixelsAndGivesItsMemoryBackWithItsLastCopy) {
    const struct {
        QSize size;
        QImage::Format format;
        QRgb colour;
    } cases[] = {
        {{3001, 1000}, QImage::Format_RGB32, qRgb(10, 200, 30)},
        {{4097, 2049}, QImage::Format_Grayscale8, qRgb(77, 77, 77)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QImage copy;
        const uchar* pixels = nullptr;
        {
            QImage picture = newPicture(c.size, c.format);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), c.size);
            EXPECT_EQ(picture.format(), c.format);
            // Rows are padded to four bytes: 4097 grey pixels of one byte each need 4100.
            EXPECT_EQ(picture.bytesPerLine() % 4, 0);
            EXPECT_GE(picture.bytesPerLine(), c.size.width() * picture.depth() / 8);
            picture.fill(Qt::black);
            const QPoint corner(c.size.width() - 1, c.size.height() - 1);
            picture.setPixel(corner, c.colour);
            // constBits does not detach, so the copy made next shares this very address.
            pixels = picture.constBits();
            copy = picture;
            EXPECT_EQ(copy.pixel(corner), c.colour);
            EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 0));
        }
        EXPECT_TRUE(mapped(pixels));
        EXPECT_EQ(copy.constBits(), pixels);
        copy = QImage();
        EXPECT_FALSE(mapped(pixels));
    }
}

} // namespace
} // namespace kelvaro
