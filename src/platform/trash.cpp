/*
 * Leaves the move to Qt and passes its answer on unchanged.
 */
#include "platform/trash.h"

#include <QFile>

namespace kelvaro {

bool DesktopTrash::moveToTrash(const QString& path) {
    return QFile::moveToTrash(path);
}

} // namespace kelvaro
