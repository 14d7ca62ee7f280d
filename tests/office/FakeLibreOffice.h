#pragma once

// A stand-in for LibreOffice, first on the PATH while it lives. It logs each
// run's arguments and "converts" between a legacy file (here: a compound-file
// signature followed by the xlsx or docx bytes) and xlsx or docx, and to PDF
// (a PDF header line followed by the file's bytes). Like LibreOffice, it fails
// a run whose profile folder another run is using, and keeps a copy of the
// file it converts in its temporary folder ($TMPDIR); it leaves the copy
// there, as a LibreOffice that was killed would.
// Without `installed`, the PATH holds no LibreOffice at all.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tovaq::test {

class FakeLibreOffice {
public:
    explicit FakeLibreOffice(bool installed = true) : m_oldPath(qgetenv("PATH"))
    {
        if (installed) {
            QFile script(m_dir.filePath(QStringLiteral("soffice")));
            script.open(QIODevice::WriteOnly);
            script.write(R"(#!/bin/sh
here=$(dirname "$0")
echo "$*" >> "$here/calls.log"
fmt=""; out=""; file=""; profile=""
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) fmt=$2; shift ;;
    --outdir) out=$2; shift ;;
    -env:UserInstallation=file://*) profile=${1#-env:UserInstallation=file://} ;;
    -*) ;;
    *) file=$1 ;;
  esac
  shift
done
if [ -n "$profile" ]; then
  mkdir -p "$profile" 2>/dev/null
  if ! mkdir "$profile/.running" 2>/dev/null; then echo "profile in use"; exit 81; fi
  trap 'rmdir "$profile/.running"' EXIT
fi
scratch="${TMPDIR:-/tmp}/lu$$.tmp"
mkdir -p "$scratch" && cp "$file" "$scratch/"
[ -e "$here/slow" ] && sleep 0.2
if [ -e "$here/fail" ]; then echo "simulated failure"; exit 1; fi
base=$(basename "$file"); base=${base%.*}
case "$fmt" in
  xlsx|docx) tail -c +9 "$file" > "$out/$base.$fmt" ;;
  pdf) { echo "%PDF-1.4 stand-in"; cat "$file"; } > "$out/$base.pdf" ;;
  *) { printf '\320\317\021\340\241\261\032\341'; cat "$file"; } > "$out/$base.$fmt" ;;
esac
)");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()) + (installed ? ":/usr/bin:/bin" : ""));
    }
    ~FakeLibreOffice() { qputenv("PATH", m_oldPath); }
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

private:
    void flag(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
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
