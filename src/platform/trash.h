#pragma once
// The desktop's trash (the freedesktop.org trash: the file under `files/`, and
// an `info/NAME.trashinfo` saying where it came from and when), from which the
// user can bring a deleted picture back.

#include <QString>

namespace kelvaro {

class Trash {
public:
    virtual ~Trash() = default;
    // Moves the file at `path` to the trash. False when no trash this user may
    // write can take it (a read-only or foreign file system, say).
    virtual bool moveToTrash(const QString& path) = 0;
};

// The trash the desktop's file manager shows: the user's own, or the one at the
// top of the file's file system.
class DesktopTrash final : public Trash {
public:
    bool moveToTrash(const QString& path) override;
};

} // namespace kelvaro
