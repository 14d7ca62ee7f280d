#include "platform/StagedFile.h"

#include "platform/FolderSweep.h"
#include "platform/OpenFile.h"

#include <QDir>

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tovaq {

namespace {

constexpr int Attempts = 64;

} // namespace

StagedFile::StagedFile(const QString &folder, const QString &suffix, StagedAccess access)
    : m_folder(folder), m_tail(suffix.isEmpty() ? QString() : u'.' + suffix)
{
    m_folderSeen = sweepFolderIfChanged(folder);
    create(access);
}

void StagedFile::create(StagedAccess access)
{
    for (int i = 0; i < Attempts; ++i)
        if (openNew(QDir(m_folder).filePath(StagingPrefix + randomToken() + m_tail), access) || m_errno != EEXIST)
            return;
}

void StagedFile::renew()
{
    drop();
    m_renamed = false;
    create(StagedAccess::MakerOnly);
}

// Emptied before it goes, so that no one who holds it open reads what it
// held.
void StagedFile::drop()
{
    if (m_file.isOpen() && !m_renamed) {
        ::ftruncate(m_file.handle(), 0);
        ::unlink(QFile::encodeName(path()).constData());
    }
    m_file.close();
}

bool StagedFile::openNew(const QString &name, StagedAccess access)
{
    // A folder's default ACL then gives the maker's file no one else either:
    // its mask is the mode's empty group bits.
    const QFileDevice::Permissions makerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions asNew = makerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther;
    m_file.setFileName(name);
    errno = 0;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                     access == StagedAccess::MakerOnly ? makerOnly : asNew)) {
        m_errno = errno ? errno : EIO;
        return false;
    }
    // Where the file system offers no locks (some network mounts), the file
    // goes on without one: no run clearing the folder can lock it to remove it.
    const int lockError = ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (lockError != EWOULDBLOCK && sameFile(m_file.handle(), name)) {
        m_errno = 0;
        return true;
    }
    // A run sweeping the folder took the file between its creation and its
    // lock: it holds it to remove it, or has removed it already. The name is
    // that run's to remove, and another is tried.
    m_file.close();
    m_errno = EEXIST;
    return false;
}

StagedFile::~StagedFile()
{
    drop();
    if (m_folderSeen)
        noteOwnChanges(m_folder);
}

std::optional<QByteArray> StagedFile::bytes()
{
    QByteArray all(m_file.size(), Qt::Uninitialized);
    errno = 0;
    if (!m_file.seek(0) || m_file.read(all.data(), all.size()) != all.size())
        return std::nullopt;
    return all;
}

bool StagedFile::finish(bool sync)
{
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError ||
        (sync && ::fsync(m_file.handle()) != 0)) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool StagedFile::renameTo(const QString &target)
{
    errno = 0;
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    m_renamed = true;
    return true;
}

} // namespace tovaq
