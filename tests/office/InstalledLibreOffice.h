#pragma once

// The LibreOffice installed on the machine, for the tests that read what the
// program wrote through it. Each run has a temporary folder of its own, which
// goes with it: LibreOffice's profile is there, as the program gives it a
// profile of its own, so a LibreOffice the user has open neither blocks the
// run nor receives it; and so are its home and temporary folder, so what it
// makes besides (a folder of settings, the desktop settings' cache) leaves
// the user's home and temporary folder as they were. A run has no timeout:
// the tests check what the program wrote, not how fast LibreOffice is, and
// its cold start with a fresh profile takes minutes on a busy machine; the
// tests' own timeout in ctest ends a run that hangs.

#include "office/LibreOffice.h"
#include "platform/ExternalProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace tovaq::test {

class InstalledLibreOffice {
public:
    InstalledLibreOffice()
    {
        if (m_dir.isValid())
            QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    }

    // The text of LibreOffice's own text export of `file`, or why there is none.
    struct Text {
        QString text;
        QString error;
    };
    Text textOf(const QString &file) const
    {
        if (!m_dir.isValid())
            return {QString(), QStringLiteral("no folder for LibreOffice: ") + m_dir.errorString()};
        const QString out = m_dir.filePath(QStringLiteral("out"));
        const ProgramRun run =
            runProgram(QStringLiteral("LibreOffice"), libreOfficeProgram(),
                       {QStringLiteral("--headless"), QStringLiteral("--norestore"), profileArgument(),
                        QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                        QStringLiteral("--outdir"), out, file},
                       WithoutTimeout, environment());
        if (run.error || run.exitCode != 0)
            return {
                QString(),
                withOutput(run.error.value_or(QStringLiteral("exit code %1").arg(run.exitCode)), run.output)};
        QFile text(out + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".txt"));
        if (!text.open(QIODevice::ReadOnly))
            return {QString(),
                    withOutput(QStringLiteral("no text export: ") + text.errorString(), run.output)};
        return {QString::fromUtf8(text.readAll()), QString()};
    }

private:
    // The argument that gives LibreOffice the run's profile, as the program gives its own.
    QString profileArgument() const
    {
        return QStringLiteral("-env:UserInstallation=") +
               QString::fromLatin1(
                   QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toEncoded());
    }
    // The user's environment with the home and the temporary folder in the
    // run's folder, and the folders of settings, caches and data following
    // the home there.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    QTemporaryDir m_dir;
};

} // namespace tovaq::test
