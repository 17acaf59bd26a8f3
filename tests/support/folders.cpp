/*
 * Makes the files a test works on inside temporary directories that go away with the objects
 * owning them. One kind of folder gets subfolders and saved settings at once; the other starts
 * empty and is filled on request. A picture that cannot be saved, or a text file that cannot be
 * opened, fails the test instead of returning an error.
 */
#include "folders.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace kelvaro::testing {

Settings ProgramFolder::defaultSettings() {
    return Settings{"5", "1", "0", "", "", ""};
}

ProgramFolder::ProgramFolder(const Settings& settings) {
    QDir(dir_.path()).mkdir(QStringLiteral("data"));
    QDir(dir_.path()).mkdir(QStringLiteral("custom"));
    const auto saved =
        saveSettings(toFsPath(file(QString::fromLatin1(kSettingsFileName))), settings);
    EXPECT_TRUE(saved.ok());
}

PictureFolder::PictureFolder() = default;

PictureFolder::~PictureFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString(), ignored);
}

QString PictureFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

void writePicture(const QString& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // Only the part after the last dot counts, in any case: "a.b.PNG" gives "png".
    const auto suffix = path.section(QLatin1Char('.'), -1).toLower();
    const char* format = suffix == QLatin1String("gif")   ? "GIF"
                         : suffix == QLatin1String("bmp") ? "BMP"
                         : suffix == QLatin1String("png") ? "PNG"
                                                          : "JPG";
    // Qt cannot write GIF; a BMP under a .gif name still loads by its content.
    if (qstrcmp(format, "GIF") == 0)
        format = "BMP";
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

void PictureFolder::picture(const QString& name, int width, int height, QColor colour) const {
    writePicture(file(name), width, height, colour);
}

void PictureFolder::text(const QString& name, const QByteArray& content) const {
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
}

QString PictureFolder::folder(const QString& name) const {
    // mkpath also makes missing parents and accepts a folder that already exists.
    QDir(dir_.path()).mkpath(name);
    return path() + name + QLatin1Char('/');
}

} // namespace kelvaro::testing
