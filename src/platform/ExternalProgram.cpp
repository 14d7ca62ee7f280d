#include "platform/ExternalProgram.h"

#include <QProcess>

namespace tovaq {

ProgramRun runProgram(const QString &name, const QString &program, const QStringList &arguments,
                      int timeoutMs, const QProcessEnvironment &environment)
{
    ProgramRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.error = QStringLiteral("%1 无法启动").arg(name);
        return run;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.error = QStringLiteral("%1 没有在规定时间内完成").arg(name);
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        run.error = QStringLiteral("%1 异常终止：%2").arg(name, run.output);
    else
        run.exitCode = process.exitCode();
    return run;
}

} // namespace tovaq
