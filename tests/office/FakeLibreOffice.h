#pragma once

// A stand-in for LibreOffice, first on the PATH while it lives. It logs each
// run's arguments and "converts" between a legacy file (here: a compound-file
// signature followed by the xlsx or docx bytes) and xlsx or docx, and to PDF
// (a PDF header line followed by the file's bytes). Like LibreOffice, it fails
// a run whose profile folder another run is using, and keeps a copy of the
// file it converts in its temporary folder ($TMPDIR); it leaves the copy
// there, as a LibreOffice that was killed would. A profile whose holder is
// gone (killed, at any point of its run) is taken over. Like LibreOffice's
// launcher, it can start a worker of its own that holds the profile and
// stops answering.
// Without `installed`, the PATH holds no LibreOffice at all.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovaq::test {

class FakeLibreOffice {
public:
    explicit FakeLibreOffice(bool installed = true) : m_oldPath(qgetenv("PATH"))
    {
        if (installed) {
            QFile script(m_dir.filePath(QStringLiteral("soffice")));
            script.open(QIODevice::WriteOnly);
            script.write(R"sh(#!/bin/sh
here=$(dirname "$0")
# Takes the lock of profile folder $1 on descriptor 9, or fails. The kernel
# lets go of it with the last process that holds the descriptor, so a run
# killed at any point leaves no lock behind, and a worker that inherits the
# descriptor from its launcher holds the lock on with no step between.
lock() {
  mkdir -p "$1" 2>/dev/null
  exec 9>>"$1/.lock"
  flock -n 9
}
if [ "$1" = "--worker" ]; then
  [ "$3" = "--inherited-lock" ] || lock "${2#-env:UserInstallation=file://}" || exit 81
  echo $$ > "$here/worker.pid"
  read never < "$here/never"
  exit 0
fi
echo "$*" >> "$here/calls.log"
[ -e "$here/warn" ] && echo "Warning: failed to launch javaldx - java may not function correctly" >&2
fmt=""; out=""; file=""; profile=""; install=""
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) fmt=$2; shift ;;
    --outdir) out=$2; shift ;;
    -env:UserInstallation=file://*) install=$1; profile=${1#-env:UserInstallation=file://} ;;
    -*) ;;
    *) file=$1 ;;
  esac
  shift
done
if [ -n "$profile" ] && ! lock "$profile"; then
  echo "profile in use"; exit 81
fi
if [ -e "$here/hang" ]; then
  rm "$here/hang"
  echo $$ > "$here/launcher.pid"
  "$0" --worker "$install" --inherited-lock &
  wait
fi
scratch="${TMPDIR:-/tmp}/lu$$.tmp"
mkdir -p "$scratch" && cp "$file" "$scratch/"
[ -e "$here/slow" ] && sleep 0.2
if [ -e "$here/fail" ]; then echo "simulated failure"; exit 1; fi
if [ -e "$here/lose" ]; then echo "Error: source file could not be loaded"; exit 0; fi
base=$(basename "$file"); base=${base%.*}
case "$fmt" in
  xlsx|docx) tail -c +9 "$file" > "$out/$base.$fmt" ;;
  pdf) { echo "%PDF-1.4 stand-in"; cat "$file"; } > "$out/$base.pdf" ;;
  *) { printf '\320\317\021\340\241\261\032\341'; cat "$file"; } > "$out/$base.$fmt" ;;
esac
)sh");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()) + (installed ? ":/usr/bin:/bin" : ""));
    }
    // A worker still waiting (of a test that failed) is let go.
    ~FakeLibreOffice()
    {
        const int never = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("never"))).constData(),
                                 O_WRONLY | O_NONBLOCK);
        if (never >= 0)
            ::close(never);
        qputenv("PATH", m_oldPath);
    }
    FakeLibreOffice(const FakeLibreOffice &) = delete;
    FakeLibreOffice &operator=(const FakeLibreOffice &) = delete;

    // The arguments of each run so far.
    QStringList calls() const
    {
        QFile log(m_dir.filePath(QStringLiteral("calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Every later run fails.
    void failFromNowOn() { flag(QStringLiteral("fail")); }
    // Every later run takes a while, so runs started together overlap.
    void slowFromNowOn() { flag(QStringLiteral("slow")); }
    // Every later run writes LibreOffice's start-up warning first.
    void warnFromNowOn() { flag(QStringLiteral("warn")); }
    // Every later run says it could not load the file and converts nothing.
    void loseFromNowOn() { flag(QStringLiteral("lose")); }
    // The next run starts a worker that holds the profile and never answers,
    // and waits for it; hungProcesses() gives the two, and nothing of a run
    // that hung before.
    void hangOnce()
    {
        makeNever();
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.pid")));
        QFile::remove(m_dir.filePath(QStringLiteral("worker.pid")));
        flag(QStringLiteral("hang"));
    }
    // Starts a worker holding `profileArgument`'s profile on its own, as a
    // program killed during a run leaves it; its process id once it holds it.
    qint64 startWorker(const QString &profileArgument)
    {
        makeNever();
        qint64 pid = 0;
        QProcess::startDetached(m_dir.filePath(QStringLiteral("soffice")),
                                {QStringLiteral("--worker"), profileArgument}, QString(), &pid);
        for (int i = 0; i < 500 && pidFile(QStringLiteral("worker.pid")) != pid; ++i)
            QThread::msleep(10);
        return pid;
    }
    // The launcher and the worker of the run that hung; 0 for one it had not
    // started (or had not yet written down) when it was ended.
    QList<qint64> hungProcesses() const
    {
        return {pidFile(QStringLiteral("launcher.pid")), pidFile(QStringLiteral("worker.pid"))};
    }

private:
    void flag(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    // What a worker waits on for ever: a pipe no one writes.
    void makeNever()
    {
        ::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("never"))).constData(), 0600);
    }
    qint64 pidFile(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// The legacy form the stand-in converts from.
inline QByteArray legacyWrapped(const QByteArray &xlsx)
{
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + xlsx;
}

} // namespace tovaq::test
