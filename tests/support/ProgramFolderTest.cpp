/*
 * Builds each test's temporary tree and points the program's environment variables at it before
 * any derived fixture member is made. The file helpers resolve relative names under the home
 * folder and leave absolute ones as they are. TearDown turns every prompt failure recorded by the
 * scripted dialogs into a test failure.
 */
#include "ProgramFolderTest.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tovaq::test {

ProgramFolderTest::ProgramFolderTest()
{
    // Without its folder a test must not run, nor make its members, in
    // folders of the user's.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder: " + m_dir.errorString().toStdString());
    // home, drives, print and cache are made up front, so the code under test finds each folder
    // already there.
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("drives"));
    QDir(m_dir.path()).mkpath(QStringLiteral("print"));
    QDir(m_dir.path()).mkpath(QStringLiteral("cache"));
    // m_environment is built before this body runs, so the values it saved are the ones in place
    // before these settings.
    qputenv("TOVAQ_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home")));
    qputenv("TOVAQ_DRIVES", QFile::encodeName(m_dir.path() + QStringLiteral("/drives")));
    qputenv("TOVAQ_PRINT_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/print")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
    // Unset so that no code page from the outer environment reaches the test.
    qunsetenv("TOVAQ_CODEPAGE");
}

void ProgramFolderTest::TearDown()
{
    // ADD_FAILURE does not stop the loop, so every dialog failure is reported, not just the first.
    for (const QString &f : dialogs.failures())
        ADD_FAILURE() << "dialog: " << f.toStdString();
}

QString ProgramFolderTest::home(const QString &name) const
{
    const QString h = m_dir.path() + QStringLiteral("/home");
    // An empty name gives the folder itself, with no trailing slash.
    return name.isEmpty() ? h : h + u'/' + name;
}

QString ProgramFolderTest::drives() const { return m_dir.path() + QStringLiteral("/drives"); }

QString ProgramFolderTest::printDir() const { return m_dir.path() + QStringLiteral("/print"); }

QString ProgramFolderTest::cache() const { return m_dir.path() + QStringLiteral("/cache"); }

void ProgramFolderTest::writeAnsi(const QString &name, const QString &text) const
{
    writeRaw(name, ansi(text));
}

void ProgramFolderTest::writeRaw(const QString &name, const QByteArray &bytes) const
{
    // Relative names go under the home folder; absolute ones, such as drive paths, are used as
    // they are.
    const QString path = QFileInfo(name).isAbsolute() ? name : home(name);
    // Missing parent folders are made, so a fixture can be written at any depth.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // In a void helper, a failed ASSERT fails the test and returns before anything is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray ProgramFolderTest::readRaw(const QString &name) const
{
    QFile f(QFileInfo(name).isAbsolute() ? name : home(name));
    // A missing file reads as empty bytes, just like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool ProgramFolderTest::exists(const QString &name) const
{
    return QFileInfo::exists(QFileInfo(name).isAbsolute() ? name : home(name));
}

// Encodes through the program's own code-page routine, so the bytes match what the program writes.
QByteArray ansi(const QString &text) { return encodeAnsi(text); }

} // namespace tovaq::test
