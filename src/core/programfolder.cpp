/*
 * Decides which folder holds the user's files and fills it from the installed defaults when that
 * is not the install folder. The choice itself is a pure function of its arguments;
 * findProgramFolders feeds it the real write permission and data location. The layout can be
 * repeated: existing files are skipped and the settings file is written last, so a run that
 * stopped halfway is taken up again by the next.
 */
#include "core/programfolder.h"

#include "storage/failures.h"
#include "storage/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvaro {
namespace {

constexpr auto kUserPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Copies a file unless the target exists already: the user's own files stay.
Status copyFile(const QString& from, const QString& to) {
    // Also what makes a repeated layout harmless: files copied by an earlier, unfinished run count
    // as present.
    if (QFileInfo::exists(to))
        return succeeded();
    if (!QFile::copy(from, to))
        return Failure{FileFailure::cannotWrite, to.toStdString()};
    // Installed files may be read-only; the user's copies must not be.
    QFile::setPermissions(to, kUserPermissions);
    return succeeded();
}

Status copyFolderContents(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    // The path below the source is rebuilt below the target: with from "/opt/k/custom", the entry
    // "/opt/k/custom/a/b.txt" goes to to + "/a/b.txt". Folders are made as entries of their own,
    // so empty ones are kept too. A source that does not exist yields no entries and counts as
    // success.
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const auto target = to + QLatin1Char('/') + source.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(target))
                return Failure{FileFailure::cannotWrite, target.toStdString()};
        } else if (const auto copied = copyFile(entry.filePath(), target); !copied) {
            return copied;
        }
    }
    return succeeded();
}

} // namespace

ProgramFolders chooseProgramFolders(const QString& installFolder, bool installFolderWritable,
                                    const QString& userDataFolder) {
    // The tool folder is the install folder in both cases; only the place of the user's files
    // changes.
    if (installFolderWritable)
        return {installFolder, installFolder, false};
    return {userDataFolder, installFolder, true};
}

Status layOutUserFolder(const QString& installFolder, const QString& userFolder) {
    const QDir user(userFolder);
    const auto settingsName = QString::fromLatin1(kSettingsFileName);
    if (user.exists(settingsName))
        return succeeded();
    // data/ is only created; custom/ also gets the installed files below.
    for (const auto* name : {"data", "custom"}) {
        const auto folder = user.filePath(QString::fromLatin1(name));
        if (!QDir().mkpath(folder))
            return Failure{FileFailure::cannotWrite, folder.toStdString()};
    }
    const QDir install(installFolder);
    if (const auto copied = copyFolderContents(install.filePath(QStringLiteral("custom")),
                                               user.filePath(QStringLiteral("custom")));
        !copied)
        return copied;
    // The settings file comes last: it marks a finished layout. Without an
    // installed one the program reports its missing files at start-up, as it
    // does beside the program.
    if (install.exists(settingsName))
        return copyFile(install.filePath(settingsName), user.filePath(settingsName));
    return succeeded();
}

ProgramFolders findProgramFolders(const QString& installFolder) {
    const auto folders =
        chooseProgramFolders(installFolder, QFileInfo(installFolder).isWritable(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (folders.inUserData)
        layOutUserFolder(folders.toolFolder, folders.programFolder);
    return folders;
}

} // namespace kelvaro
