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
    Failure error;  // it did not start, did not finish in time, or crashed (what it
                    // wrote is not part of it)
};

// A timeout for a run that may take as long as it takes.
inline constexpr int WithoutTimeout = -1;

// Runs `program` (a full path) in `environment`, in a process group of its
// own, and waits up to timeoutMs (or, with WithoutTimeout, until it ends) for
// it; a run still going then is killed with every process of its group (what
// a launcher started goes with it). Messages name the program as `name`.
ProgramRun runProgram(const QString &name, const QString &program, const QStringList &arguments,
                      int timeoutMs,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// A reason followed by what the program said, when it said anything.
QString withOutput(const QString &reason, const QString &output);

} // namespace tovaq
