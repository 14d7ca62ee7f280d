#pragma once

#include "platform/TextFiles.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Running another program and waiting for it. Its arguments reach it as they
// are, never through a shell.
namespace tovaq {

struct ProgramRun {
    int exitCode = -1;
    QString output; // what it wrote, standard output and error together, trimmed
    Failure error;  // it did not start, did not finish in time, or crashed
};

// Runs `program` (a full path) in `environment` and waits up to timeoutMs for
// it; a run still going then is killed. Messages name the program as `name`.
ProgramRun runProgram(const QString &name, const QString &program, const QStringList &arguments,
                      int timeoutMs,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace tovaq
