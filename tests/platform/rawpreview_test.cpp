#include "platform/failures.h"
#include "platform/pictureloader.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace kelvaro {
namespace {

// 80 bytes with a camera RAW ending that exiv2 takes for a QuickTime file whose
// first box declares more than a gigabyte: its QuickTime reader spent minutes on
// them. A file in no RAW container is refused without asking that reader.
TEST(RawPreview, AFileInNoRawContainerIsRefusedAtOnce) {
    const auto bytes =
        QByteArray::fromHex("4949001c667479701061696474000000000010000c0000000001000000000100"
                            "f4f400118000030000080008080c030100021102118000030000080002118000"
                            "03000008080301000211800003000008");
    QTemporaryDir dir;
    for (const char* name : {"shot.dng", "shot.cr3"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        auto refused = std::async(std::launch::async, [&] {
            return !declaredPictureSize(path) &&
                   loadPicture(path).failure().is(PictureFailure::notAPicture);
        });
        EXPECT_EQ(refused.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "the file was read as a video";
        EXPECT_TRUE(refused.get());
    }
}

} // namespace
} // namespace kelvaro
