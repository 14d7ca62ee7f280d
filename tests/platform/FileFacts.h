#pragma once

#include "platform/HiddenNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

// What the tests of the writer look at in a file once a save is done.
namespace tovaq::test {

// The file's bytes, "(missing)" when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The file's status, links followed; a file that is not there fails the test.
inline struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The status of the name itself, a link not followed; a name that is not
// there fails the test.
inline struct stat lstatOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Every name in the folder, hidden ones too, in order.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The n-th name the old bytes of the file `name` are shown under, as text.
inline QString shownCopyName(const QString &name, int n)
{
    return QFile::decodeName(visibleCopyName(QFile::encodeName(name), n, 255));
}

// A new hidden name for the old bytes of the file `name`, as text.
inline QString keptCopyName(const QString &name)
{
    return QFile::decodeName(keptFileName(QFile::encodeName(name), 255));
}

} // namespace tovaq::test
