#include "platform/failures.h"
#include "platform/pictureloader.h"
#include "support/picturefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// libheif decodes the size a HEIC's coded stream says, whatever its image size
// property declares: a file that declares less than its stream, or no size at
// all, must not decode past the budget.
TEST(HeifDecoder, AStreamLargerThanTheDeclaredSizeIsRefused) {
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.heic"));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(testing::writePictureFile(made, picture));
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The property's type, its version and flags, then width and height.
    const auto property = bytes.indexOf("ispe");
    ASSERT_GT(property, 0);
    const qint64 budget = decodedBytes(QSize(100, 100));
    const struct {
        QSize declared;
        PictureFailure failure;
    } cases[] = {
        {{16, 16}, PictureFailure::pictureTooLarge},
        {{0, 0}, PictureFailure::loaderFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared.width());
        QByteArray changed = bytes;
        qToBigEndian(quint32(c.declared.width()), changed.data() + property + 8);
        qToBigEndian(quint32(c.declared.height()), changed.data() + property + 12);
        const QString path = dir.filePath(QStringLiteral("declaring.heic"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(changed), changed.size());
        out.close();
        const auto loaded = loadPicture(path, budget);
        ASSERT_FALSE(loaded) << "decoded " << loaded->width() << " x " << loaded->height();
        EXPECT_TRUE(loaded.failure().is(c.failure)) << loaded.failure().message;
    }
}

} // namespace
} // namespace kelvaro
