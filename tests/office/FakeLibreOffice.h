#pragma once

// A stand-in for LibreOffice, first on the PATH while it lives. It logs each
// run's arguments, "prints" by succeeding, and "converts" between a legacy
// file (here: a compound-file signature followed by the xlsx or docx bytes)
// and xlsx or docx.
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
if [ -e "$here/fail" ]; then echo "simulated failure"; exit 1; fi
fmt=""; out=""; file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) fmt=$2; shift ;;
    --outdir) out=$2; shift ;;
    -*) ;;
    *) file=$1 ;;
  esac
  shift
done
[ -z "$fmt" ] && exit 0
base=$(basename "$file"); base=${base%.*}
if [ "$fmt" = xlsx ] || [ "$fmt" = docx ]; then tail -c +9 "$file" > "$out/$base.$fmt"
else { printf '\320\317\021\340\241\261\032\341'; cat "$file"; } > "$out/$base.$fmt"; fi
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
    void failFromNowOn()
    {
        QFile flag(m_dir.filePath(QStringLiteral("fail")));
        flag.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// The legacy form the stand-in converts from.
inline QByteArray legacyWrapped(const QByteArray &xlsx)
{
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + xlsx;
}

} // namespace tovaq::test
