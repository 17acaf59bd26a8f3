#pragma once
// A program folder made for one test, and pictures made on the fly.

#include "storage/settings.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTemporaryDir>

namespace kelvaro::testing {

// A temporary program folder with data/, custom/ and a settings file.
class ProgramFolder {
public:
    explicit ProgramFolder(const Settings& settings = defaultSettings());
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    static Settings defaultSettings();

private:
    QTemporaryDir dir_;
};

// Writes a picture of one colour at `path`; the format follows the name's ending.
void writePicture(const QString& path, int width, int height, QColor colour = Qt::red);

// A folder of pictures and other files for one test.
class PictureFolder {
public:
    PictureFolder();
    // Removes the folder by its bytes, so that names that are not UTF-8 go too.
    ~PictureFolder();
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    // Its path, ending in "/".
    QString path() const;
    QString file(const QString& name) const { return path() + name; }
    // Writes a picture of the given size; the format follows the name's ending.
    void picture(const QString& name, int width = 16, int height = 12,
                 QColor colour = Qt::red) const;
    void text(const QString& name, const QByteArray& content = "not a picture") const;
    QString folder(const QString& name) const;

private:
    QTemporaryDir dir_;
};

} // namespace kelvaro::testing
