/*
 * Turns error numbers and file modes into the reasons, in full-width parentheses, that the save
 * messages end with, and joins a path and a reason into a message. writeFailureReason is the base
 * that folderFailureReason and refusalReason fall back to. Every reason is made to follow the path
 * directly, so writeFailure and writeFailureWith put no separator between the two.
 */
#include "platform/writer/WriteFailure.h"

#include <cerrno>
#include <cstring>

namespace tovaq {

namespace {

// Only the write bits of owner, group and others count, not who owns the file or who runs the
// program, so a 0555 mode is read-only even for its owner.
bool nobodyMayWrite(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

} // namespace

QString writeFailureReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("（磁盘空间不足）");
    case EFBIG: return QStringLiteral("（文件超过了允许的大小）");
    case ENAMETOOLONG: return QStringLiteral("（名称太长，超过了文件系统允许的长度）");
    case EROFS: return QStringLiteral("（文件系统是只读的）");
    case EACCES: return QStringLiteral("（没有写入的权限）");
    case EPERM: return QStringLiteral("（不允许的操作，没有权限）");
    case ENOENT: return QStringLiteral("（文件夹不存在）");
    case ELOOP: return QStringLiteral("（链接太多层或互相指向）");
    case EISDIR: return QStringLiteral("（目标是一个文件夹）");
    case ENOTDIR: return QStringLiteral("（路径中的一部分不是文件夹）");
    case EDQUOT: return QStringLiteral("（超出了磁盘配额）");
    case EMLINK: return QStringLiteral("（文件夹中的项目太多）");
    case EIO: return QStringLiteral("（读写磁盘时出错）");
    case ENOMEM:
    case EMFILE:
    case ENFILE: return QStringLiteral("（系统资源不足）");
    case EWOULDBLOCK: return QStringLiteral("（文件正被另一个程序使用）");
    case ETXTBSY: return QStringLiteral("（文件是一个正在运行的程序）");
    case EBUSY: return QStringLiteral("（文件正被系统占用，可能是一个挂载点）");
    case EXDEV: return QStringLiteral("（不能在不同的磁盘或文件系统之间移动文件）");
    case ESTALE: return QStringLiteral("（网络上的文件已经失效，可能在别处被删除或移走了）");
    case ENXIO: return QStringLiteral("（文件所在的设备不存在或已断开）");
    case EINTR: return QStringLiteral("（操作被中断了，请再试一次）");
    // A name with a character the file system does not allow (":" on a
    // FAT drive), or a step it does not take.
    case EINVAL: return QStringLiteral("（文件系统不接受这个名称或这项操作）");
    case EOPNOTSUPP:
    case ENOSYS: return QStringLiteral("（文件系统不支持所需的操作）");
    // Success has no reason, so the message for 0 is the path alone.
    case 0: return QString();
    // The system's own text, where the program has none of its own.
    default: return QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString stagingNameReason() { return QStringLiteral("（这个名称是本程序临时文件的名称）"); }

QString folderNotSyncedReason() { return QStringLiteral("（文件已换成新的内容，但没能确认已写到磁盘上）"); }

QString folderFailureReason(int errorNumber, int folder, const QString &shown)
{
    struct stat st;
    // Only EACCES is told apart, by the folder's own mode; any other error, or a folder whose mode
    // cannot be read, gets the general reason. For example, a 0555 folder is read-only, while a
    // 0755 folder of another user is named.
    if (errorNumber != EACCES || ::fstat(folder, &st) != 0)
        return writeFailureReason(errorNumber);
    if (nobodyMayWrite(st.st_mode))
        return QStringLiteral("（文件夹是只读的）");
    return QStringLiteral("（没有在文件夹 %1 中新建文件的权限）").arg(shown);
}

QString readOnlyReason(const struct stat &file)
{
    return S_ISREG(file.st_mode) && nobodyMayWrite(file.st_mode) ? QStringLiteral("（文件是只读的）")
                                                                 : QString();
}

QString refusalReason(const struct stat &file)
{
    // The folder test comes first because the regular-file test below would otherwise call a
    // folder "not an ordinary file".
    if (S_ISDIR(file.st_mode))
        return writeFailureReason(EISDIR);
    if (!S_ISREG(file.st_mode))
        return QStringLiteral("（不是普通的文件）");
    return readOnlyReason(file);
}

QString writeFailureWith(const QString &path, const QString &reason)
{
    // Qt's two-string arg fills both places in one pass, so a "%2" inside the path is never
    // replaced by the reason.
    return QStringLiteral("无法写入文件：%1%2").arg(path, reason);
}

QString writeFailure(const QString &path, int errorNumber)
{
    return writeFailureWith(path, writeFailureReason(errorNumber));
}

} // namespace tovaq
