#pragma once

// A stand-in for the print service's own command (lp), first on the PATH
// while it lives. Like lp, it answers a job the queue takes with its request
// id and exit code 0 (a paused queue takes jobs and holds them), and a job it
// cannot take with lp's error and a nonzero exit code. The files of the jobs
// taken are kept.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tovaq::test {

class FakePrintService {
public:
    enum Queue { Accepting, Paused, Rejecting, NoPrinter, Stopped };

    FakePrintService() : m_oldPath(qgetenv("PATH"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("jobs"));
        QFile script(m_dir.filePath(QStringLiteral("lp")));
        script.open(QIODevice::WriteOnly);
        script.write(R"sh(#!/bin/sh
here=$(dirname "$0")
echo "$*" >> "$here/calls.log"
case $(cat "$here/queue" 2>/dev/null) in
  rejecting) echo "lp: Error - Destination \"PDF\" is not accepting jobs." >&2; exit 1 ;;
  none) echo "lp: Error - No default destination." >&2; exit 1 ;;
  stopped) echo "lp: Error - Scheduler not responding." >&2; exit 1 ;;
esac
n=$(ls "$here/jobs" | wc -l); n=$((n + 1))
for file; do :; done
cp "$file" "$here/jobs/$(printf %04d $n).pdf" || exit 1
echo "request id is PDF-$n (1 file(s))"
)sh");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~FakePrintService() { qputenv("PATH", m_oldPath); }
    FakePrintService(const FakePrintService &) = delete;
    FakePrintService &operator=(const FakePrintService &) = delete;

    void setQueue(Queue queue)
    {
        static const char *const names[] = {"accepting", "paused", "rejecting", "none", "stopped"};
        QFile file(m_dir.filePath(QStringLiteral("queue")));
        file.open(QIODevice::WriteOnly);
        file.write(names[queue]);
    }
    // The arguments of each run so far.
    QStringList calls() const
    {
        QFile log(m_dir.filePath(QStringLiteral("calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The files of the jobs taken, in the order they came.
    QList<QByteArray> jobs() const
    {
        QList<QByteArray> taken;
        const QDir folder(m_dir.filePath(QStringLiteral("jobs")));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile job(folder.filePath(name));
            taken << (job.open(QIODevice::ReadOnly) ? job.readAll() : QByteArray());
        }
        return taken;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace tovaq::test
