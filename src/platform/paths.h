#pragma once
// Paths between Qt's text and the file system's bytes.

#include <QFile>
#include <QString>
#include <filesystem>

namespace kelvaro {

inline std::filesystem::path toFsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace kelvaro
