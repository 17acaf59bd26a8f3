#pragma once
// The hourglass pointer for the length of a scope: every way out restores it.

#include <QCursor>
#include <QGuiApplication>

namespace kelvaro {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace kelvaro
