#pragma once
// Starting outside programs: the program's path and its arguments as a list,
// never through a shell, so blanks and shell characters in paths do no harm.
// Nothing waits for the started program.

#include "storage/outcome.h"

#include <QString>
#include <QStringList>

namespace kelvaro {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual Status start(const QString& program, const QStringList& arguments) = 0;
};

class DetachedProgramStarter final : public ProgramStarter {
public:
    Status start(const QString& program, const QStringList& arguments) override;
};

} // namespace kelvaro
