/*
 * Turns a detached launch into a Status: a blank program name fails without asking QProcess, just
 * like a failed launch.
 */
#include "platform/programs.h"

#include "platform/failures.h"

#include <QProcess>

namespace kelvaro {

Status DetachedProgramStarter::start(const QString& program, const QStringList& arguments) {
    if (program.trimmed().isEmpty() || !QProcess::startDetached(program, arguments))
        return Failure{ProgramFailure::cannotStart, program.toStdString()};
    return succeeded();
}

} // namespace kelvaro
