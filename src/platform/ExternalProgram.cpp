#include "platform/ExternalProgram.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace tovaq {

ProgramRun runProgram(const QString &name, const QString &program, const QStringList &arguments,
                      int timeoutMs, const QProcessEnvironment &environment)
{
    ProgramRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    // A program of its own process group can be ended with all it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.error = QStringLiteral("%1 无法启动").arg(name);
        return run;
    }
    // The group's id is the program's process id; 0 would be this program's own group.
    const pid_t group = pid_t(process.processId());
    if (!process.waitForFinished(timeoutMs)) {
        // A launcher's worker outlives the launcher, holding what the run held.
        if (group > 0)
            ::kill(-group, SIGKILL);
        process.kill();
        process.waitForFinished();
        run.error = QStringLiteral("%1 没有在规定时间内完成").arg(name);
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        run.error = QStringLiteral("%1 异常终止").arg(name);
    else
        run.exitCode = process.exitCode();
    return run;
}

QString withOutput(const QString &reason, const QString &output)
{
    return output.isEmpty() ? reason : reason + u'：' + output;
}

} // namespace tovaq
