#pragma once
// The volumes a user can browse: the file-system root first, then the user's
// home and the mounted removable and data volumes, each by its mount point
// (ending in "/").

#include <QStringList>

namespace kelvaro {

QStringList browsableVolumes();

} // namespace kelvaro
