#include "platform/folderwatcher.h"

namespace kelvaro {
namespace {

// Long enough for a copy to write a few files, short enough to seem at once.
constexpr int kSettleMs = 250;

} // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &FolderWatcher::changed);
}

void FolderWatcher::watch(const QString& folder) {
    if (folder == folder_)
        return;
    folder_ = folder;
    if (const auto watched = watcher_.directories(); !watched.isEmpty())
        watcher_.removePaths(watched);
    settle_.stop();
    // A folder that cannot be watched (too many watches, a network file system)
    // is refreshed by hand only.
    if (!folder.isEmpty())
        watcher_.addPath(folder);
}

} // namespace kelvaro
