#pragma once

#include "QtPrinters.h"
#include "support/SavedEnvironment.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovaq::test {

// A test with a fresh program folder ($TOVAQ_HOME), drive folder
// ($TOVAQ_DRIVES), print folder ($TOVAQ_PRINT_DIR) and user cache folder
// ($XDG_CACHE_HOME), and scripted dialogs that fail the test on any prompt it
// did not expect. The folders are set as the fixture is made, before the
// members of a derived fixture (a window reads them as it is made), and these
// settings, the code page's and $TMPDIR are put back as they were when the
// fixture goes, so no later test in the process runs in them.
class ProgramFolderTest : public ::testing::Test {
protected:
    ProgramFolderTest();
    void TearDown() override;

    // A file of the program folder.
    QString home(const QString &name = QString()) const;
    QString drives() const;
    QString printDir() const;
    QString cache() const;
    // Writes a fixture in the code page (GBK), as the users' files are.
    void writeAnsi(const QString &name, const QString &text) const;
    void writeRaw(const QString &name, const QByteArray &bytes) const;
    QByteArray readRaw(const QString &name) const;
    bool exists(const QString &name) const;

    ScriptedDialogs dialogs;

private:
    SavedEnvironment m_environment{"TOVAQ_HOME",     "TOVAQ_DRIVES",   "TOVAQ_PRINT_DIR",
                                   "TOVAQ_CODEPAGE", "XDG_CACHE_HOME", "TMPDIR"};
    QTemporaryDir m_dir;
};

// Bytes of a text in the code page, for comparing result files.
QByteArray ansi(const QString &text);

} // namespace tovaq::test
