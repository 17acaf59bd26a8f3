#include "storage/filelock.h"

#include "storage/failures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include <chrono>
#include <random>
#include <thread>

namespace kelvaro {
namespace {

// A writer holds the lock for one read and one write of a small file; one that
// holds it far longer has hung, and its lock counts as left behind.
constexpr int kStaleLockMs = 30000;
// A lock file still naming no owner after this long was left by a killed writer.
constexpr int kUnnamedLockMs = 1000;
constexpr int kShortestPauseMs = 1;
constexpr int kLongestPauseMs = 10;

// A writer killed between making a lock file and writing its owner into it
// leaves one that names nobody; a live writer fills it at once. The same holds
// for the file by which QLockFile makes sure that only one writer takes over a
// stale lock: left empty, it would keep the stale lock for half a minute.
void removeUnnamedLock(const QString& name) {
    QLockFile left(name);
    const QFileInfo about(name);
    if (about.exists() && !left.getLockInfo(nullptr, nullptr, nullptr) &&
        about.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnnamedLockMs)
        left.removeStaleLockFile();
}

} // namespace

Status withFileLock(const std::filesystem::path& file, const std::function<Status()>& change) {
    const auto lockName = QFile::decodeName(QByteArray::fromStdString(file.string() + ".lock"));
    QLockFile lock(lockName);
    lock.setStaleLockTime(kStaleLockMs);
    // Tried often, at moments that differ between writers, so that a writer
    // waiting on another busy one still gets its turn soon.
    thread_local std::minstd_rand pauses{std::random_device{}()};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileLockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            return Failure{FileFailure::cannotWrite,
                           "Cannot lock " + file.string() + " for writing; nothing was saved."};
        removeUnnamedLock(lockName);
        removeUnnamedLock(lockName + QStringLiteral(".rmlock"));
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure{FileFailure::fileBusy,
                           file.filename().string() +
                               " is being changed by another copy of Kelvaro or by kvtool; "
                               "nothing was saved.  Try again in a moment."};
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::uniform_int_distribution<int>(kShortestPauseMs, kLongestPauseMs)(pauses)));
    }
    return change();
}

} // namespace kelvaro
