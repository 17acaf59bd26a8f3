/*
 * Both overloads stand in the global namespace, like QString itself, so googletest's
 * argument-dependent lookup finds them when an assertion fails.
 */
#pragma once
// Readable test failure output for Qt texts.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const auto& text : texts)
        *out << ' ' << '"' << text.toStdString() << '"';
    *out << " }";
}
