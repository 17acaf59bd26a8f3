#pragma once
// How far this process's peak resident memory rose while a piece of a test ran:
// the peak is reset before it (Linux /proc/self/clear_refs) and read after it.

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace kelvaro::testing {

// The peak resident memory of a process (this one by default), in bytes; nothing
// where it cannot be read.
inline std::optional<qint64> peakResidentBytes(const QString& process = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression line(QStringLiteral("VmHWM:\\s*(\\d+) kB"));
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong() * 1024;
}

// The rise of the peak while `body` ran; nothing where the peak cannot be reset
// (not Linux).
inline std::optional<qint64> peakGrowth(const std::function<void()>& body) {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return std::nullopt;
    reset.close();
    const auto before = peakResidentBytes();
    body();
    const auto after = peakResidentBytes();
    if (!before || !after)
        return std::nullopt;
    return *after - *before;
}

} // namespace kelvaro::testing
