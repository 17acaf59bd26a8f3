#pragma once
// Choosing where to save a file, the same for every save the user starts: the
// save dialog, then a refusal of the program's own files and a question before
// an existing file is replaced. A refusal or a "No" opens the dialog again on
// the name chosen, as the dialog's own questions would.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace kelvaro {

class FileDialogs;
class MessageBoxes;

struct SaveTargetRequest {
    QString title;  // what the dialog does, e.g. "Save picture"
    QString start;  // the folder (ending in "/") or full path it opens on
    QString filter; // "Description|pattern"
    // Files and folders the program keeps for itself: nothing may be saved as one
    // of them or inside one of them.
    QStringList ownPaths;
};

// True when `path` names one of `ownPaths` or lies inside one, after symbolic
// links in its folders are followed.
bool isOwnPath(const QString& path, const QStringList& ownPaths);

// Whether `path` may be written: not one of the program's own files, not a
// folder, and, when it exists, replacing it was answered Yes (Enter answers No).
// Each refusal is told in a message box.
bool confirmSaveTarget(MessageBoxes& messages, QWidget* parent, const QString& path,
                       const QStringList& ownPaths);

// The path chosen (trimmed, possibly empty), or nothing when the user cancelled.
std::optional<QString> chooseSaveTarget(FileDialogs& dialogs, MessageBoxes& messages,
                                        QWidget* parent, const SaveTargetRequest& request);

} // namespace kelvaro
