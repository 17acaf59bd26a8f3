/*
 * Checks the table of picture types and the decisions made from it: which names are listed, which
 * type an ending belongs to, why a file is refused, and whether a decoder is present. Names drive
 * nearly all of it; files are created just where a refusal depends on the file being there.
 */
#include "platform/picturetypes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kelvaro {
namespace {

// A name is a picture by its ending after the last dot, without case; what
// earlier versions listed by the last three letters stays listed when it has a dot.
TEST(PictureTypes, NamesAreListedByTheEndingAfterTheLastDot) {
    // The short list lies within the full one: no case is true for shortList and false for
    // allTypes. "a.xgif" is listed by its last three letters because it has a dot, while
    // "pamtogif" ends the same way without one and is not.
    const struct {
        const char* name;
        bool shortList;
        bool allTypes;
    } cases[] = {
        {"photo.JPG", true, true},       {"photo.jpeg", true, true},
        {"photo.JPE", true, true},       {"a.xgif", true, true},
        {"b.bmp", true, true},           {"pack.kvf", true, true},
        {"pack.KVF", true, true},        {"photo.tif", false, true},
        {"phone.HEIC", false, true},     {"a.avif", false, true},
        {"a.jxl", false, true},          {"shot.CR2", false, true},
        {"shot.dng", false, true},       {"b.png", false, true},
        {"pamtogif", false, false},      {"ppmtobmp", false, false},
        {"gif", false, false},           {"a.gi", false, false},
        {"notes.txt", false, false},     {"a.jp g", false, false},
        {"photo.jpg.txt", false, false}, {"archive.tar.gz", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isListedName(c.name), c.shortList);
        EXPECT_EQ(isReadablePictureName(c.name), c.allTypes);
    }
}

TEST(PictureTypes, EveryEndingBelongsToOneTypeAndTheShortListIsJpegGifBmpAndPackages) {
    std::set<std::string, std::less<>> endings;
    std::set<std::string, std::less<>> shortList;
    for (const auto& type : pictureTypes()) {
        std::string_view rest = type.endings;
        // The endings are one string parted by single spaces. Each turn takes the text up to the
        // next space, or all that is left when there is none, and then goes on behind that space.
        while (!rest.empty()) {
            const auto space = rest.find(' ');
            const auto ending = std::string(rest.substr(0, space));
            // insert reports false for an ending already seen, which catches one claimed by two
            // types or listed twice.
            EXPECT_TRUE(endings.insert(ending).second) << ending;
            // Addresses are compared, so pictureTypeOf has to return the entry of the table itself
            // and not an equal copy.
            EXPECT_EQ(pictureTypeOf("x." + ending), &type) << ending;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        if (type.shortList)
            shortList.insert(std::string(type.mimeType));
    }
    EXPECT_EQ(shortList, (std::set<std::string, std::less<>>{"image/jpeg", "image/gif", "image/bmp",
                                                             "application/x-kelvaro-package"}));
}

// Every file the command line or a drop does not open gets words that name it
// and say why.
TEST(PictureTypes, RefusalsNameTheFileAndSayWhy) {
    QTemporaryDir dir;
    const auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte is no picture in any format, yet photo.jpeg is expected to open: the refusal is
        // decided by name and presence, not by content.
        file.write("x");
        return file.fileName();
    };
    const struct {
        const char* name;
        bool allTypes;
        const char* refusal; // empty: opened
    } cases[] = {
        {"photo.jpeg", false, ""},
        {"photo.jpe", false, ""},
        {"a.kvf", false, ""},
        {"photo.png", false,
         "photo.png is a PNG picture; tick Image → Show all picture types to open it."},
        {"phone.heic", false,
         "phone.heic is a HEIC picture; tick Image → Show all picture types to open it."},
        {"a.avif", false,
         "a.avif is an AVIF picture; tick Image → Show all picture types to open it."},
        {"shot.NEF", false,
         "shot.NEF is a camera RAW picture; tick Image → Show all picture types to open it."},
        {"photo.png", true, ""},
        {"phone.heic", true, ""},
        {"notes.txt", false, "notes.txt is not a picture."},
        {"notes.txt", true, "notes.txt is not a picture."},
        {"pamtogif", true, "pamtogif is not a picture."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.allTypes ? " with all types" : ""));
        const auto refusal = refusalOf(make(QString::fromUtf8(c.name)), c.allTypes);
        // No refusal is turned into empty text here, to match the empty string in the table.
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.refusal));
    }
    // A missing file is named by its full path, where the refusals above give the file name alone,
    // and it is refused although .jpg is on the short list.
    EXPECT_EQ(refusalOf(dir.filePath(QStringLiteral("gone.jpg")), false),
              dir.filePath(QStringLiteral("gone.jpg")) + QStringLiteral(" cannot be found."));
}

// The decoders this build brings are there.
TEST(PictureTypes, TheBuildsDecodersArePresent) {
    for (const char* name : {"a.jpg", "a.png", "a.webp", "a.tif", "a.heic", "a.avif", "a.jxl",
                             "a.dng", "a.gif", "a.bmp"}) {
        SCOPED_TRACE(name);
        const auto* type = pictureTypeOf(name);
        // A missing type ends the test here, since the next line dereferences the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(hasDecoder(*type));
    }
    // The sentence is built from the name and package passed in, so it can be checked where the
    // HEIC decoder is installed.
    EXPECT_EQ(lacksDecoderText(QStringLiteral("a.heic"), QStringLiteral("libheif1")),
              QStringLiteral("a.heic needs a decoder this computer lacks: install libheif1."));
}

} // namespace
} // namespace kelvaro
