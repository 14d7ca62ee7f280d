#include "platform/RunningPrograms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovaq {

namespace {

constexpr int PollMs = 20;

// Whether the process's command line holds `argument`. A process that has
// ended and waits to be reaped has an empty command line.
bool holdsArgument(const QString &pid, const QByteArray &argument)
{
    QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    return cmdline.readAll().split('\0').contains(argument);
}

// The processes of this user, other than this one, whose command line holds
// `argument`.
QList<pid_t> programsWithArgument(const QByteArray &argument)
{
    QList<pid_t> found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = name.toInt(&isPid);
        struct stat owner {};
        if (!isPid || pid == ::getpid() ||
            ::stat(QFile::encodeName(proc.filePath(name)).constData(), &owner) != 0 ||
            owner.st_uid != ::getuid())
            continue;
        if (holdsArgument(name, argument))
            found << pid;
    }
    return found;
}

} // namespace

bool endProgramsWithArgument(const QString &argument, int waitMs)
{
    const QByteArray needle = QFile::encodeName(argument);
    QElapsedTimer waited;
    waited.start();
    for (QList<pid_t> left = programsWithArgument(needle); !left.isEmpty();
         left = programsWithArgument(needle)) {
        if (waited.elapsed() > waitMs)
            return false;
        for (const pid_t pid : left)
            ::kill(pid, SIGKILL);
        QThread::msleep(PollMs);
    }
    return true;
}

} // namespace tovaq
