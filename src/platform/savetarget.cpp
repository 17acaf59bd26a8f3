/*
 * Asks for a save path in a loop that ends when the user cancels, leaves the name empty or picks a
 * path that passes the checks. The checks run in a fixed order: the program's own paths, then
 * folders, then the question before an existing file is replaced. Both sides of the own-path test
 * go through the same resolution, so two spellings of one folder compare equal.
 */
#include "platform/savetarget.h"

#include "platform/filedialogs.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kelvaro {

namespace {

// The path with its folder's links followed; the file itself may not exist yet.
QString resolved(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // canonicalFilePath gives an empty string for a folder that does not exist; the cleaned
    // absolute path then stands in.
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return QDir(folder).filePath(info.fileName());
}

} // namespace

bool isOwnPath(const QString& path, const QStringList& ownPaths) {
    const QString target = resolved(path);
    return std::any_of(ownPaths.begin(), ownPaths.end(), [&target](const QString& own) {
        const QString mine = resolved(own);
        // The added slash keeps siblings apart: with /home/k/skin as an own path,
        // /home/k/skin/a.png matches but /home/k/skins does not.
        return target == mine || target.startsWith(mine + QLatin1Char('/'));
    });
}

std::optional<QString> chooseSaveTarget(FileDialogs& dialogs, MessageBoxes& messages,
                                        QWidget* parent, const SaveTargetRequest& request) {
    QString start = request.start;
    for (;;) {
        const auto chosen = dialogs.save(parent, request.title, start, request.filter);
        if (!chosen)
            return std::nullopt;
        const QString path = chosen->trimmed();
        // An empty name goes back unchecked, so callers must tell it apart from a cancel, which
        // gives nullopt.
        if (path.isEmpty())
            return path;
        start = path;
        if (confirmSaveTarget(messages, parent, path, request.ownPaths))
            return path;
    }
}

bool confirmSaveTarget(MessageBoxes& messages, QWidget* parent, const QString& path,
                       const QStringList& ownPaths) {
    if (isOwnPath(path, ownPaths)) {
        messages.show(parent, QStringLiteral("%1 belongs to Kelvaro itself (its settings, "
                                             "descriptions, skin or download); nothing can "
                                             "be saved there.  Choose another name or folder.")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (QFileInfo(path).isDir()) {
        messages.show(parent, QStringLiteral("%1 is a folder.  Choose a file name.")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // A path that does not exist yet is accepted here without a question.
    return !QFileInfo::exists(path) ||
           messages.show(parent,
                         QStringLiteral("%1 already exists.  Do you want to replace it?")
                             .arg(QDir::toNativeSeparators(path)),
                         Buttons::yesNoDefaultNo) == Answer::yes;
}

} // namespace kelvaro
