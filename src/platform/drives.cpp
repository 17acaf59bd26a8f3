/*
 * Lists the places to browse as slash-ended paths: the root, the home folder, then each ready
 * mount that is neither listed already nor part of the system.
 */
#include "platform/drives.h"

#include <QDir>
#include <QStorageInfo>

namespace kelvaro {
namespace {

QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool isSystemMount(const QString& root) {
    static const QStringList systemRoots = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                            QStringLiteral("/dev"),  QStringLiteral("/run"),
                                            QStringLiteral("/boot"), QStringLiteral("/snap"),
                                            QStringLiteral("/var"),  QStringLiteral("/tmp")};
    for (const auto& system : systemRoots) {
        // Takes `root` without its final slash. The added slash keeps "/developer" from matching
        // "/dev", while "/run/media/disk" matches "/run" but is let through.
        if (root == system || root.startsWith(system + QLatin1Char('/')))
            return !root.startsWith(QStringLiteral("/run/media/"));
    }
    return false;
}

} // namespace

QStringList browsableVolumes() {
    QStringList volumes{QStringLiteral("/")};
    const auto home = withSlash(QDir::homePath());
    if (home != QStringLiteral("/"))
        volumes.append(home);
    for (const auto& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        const auto root = withSlash(storage.rootPath());
        // Every entry ends in "/", so plain comparison finds duplicates, such as a home folder
        // that is its own mount.
        if (volumes.contains(root) || isSystemMount(root.chopped(1)))
            continue;
        volumes.append(root);
    }
    return volumes;
}

} // namespace kelvaro
