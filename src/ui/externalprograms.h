#pragma once
// Starting the user's browser and editor and the companion tools: the program's
// path as the program and each argument whole, never through a shell. A program
// that cannot be started is named in a message.

#include <QString>
#include <QStringList>

namespace kelvaro {

class AppState;

// Starts `program`; gives false (after telling the user) when it cannot be started.
bool startProgram(AppState& state, const QString& program, const QStringList& arguments);

// An address a package or the program may hand to the browser: http or https only.
bool isWebAddress(const QString& address);

} // namespace kelvaro
