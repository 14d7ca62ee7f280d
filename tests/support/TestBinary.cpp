/*
 * Gives the test process a temporary folder of its own for Qt's settings and, when the session
 * sets none, for its runtime folder. It then runs every test and turns a changed environment into
 * a failing exit code.
 */
#include "TestBinary.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

namespace tovaq::test {

TestBinary::TestBinary() : m_folders(QDir::tempPath() + QStringLiteral("/tovaq-test-XXXXXX"))
{
    if (!m_folders.isValid())
        qFatal("no folder for the test binary: %s", qPrintable(m_folders.errorString()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folders.filePath(QStringLiteral("config"))));
    // The folder Qt asks of a runtime folder: the user's own, private to them,
    // as the temporary folder made here is.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folders.path()));
}

int TestBinary::run()
{
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    const int failed = RUN_ALL_TESTS();
    const QProcessEnvironment after = QProcessEnvironment::systemEnvironment();
    QStringList changed;
    // Names from both snapshots are walked, so a variable that was added, removed or changed is
    // caught. A name present in both appears twice, hence removeDuplicates.
    for (const QString &name : before.keys() + after.keys())
        if (before.contains(name) != after.contains(name) || before.value(name) != after.value(name))
            changed << name;
    changed.removeDuplicates();
    if (changed.isEmpty())
        return failed;
    std::fprintf(stderr, "The tests left the environment changed: %s\n", qPrintable(changed.join(u' ')));
    return 1;
}

} // namespace tovaq::test
