#pragma once

#include "platform/writer/WriteFailure.h"

#include <QByteArrayView>
#include <QString>

// Bytes added at the end of a file, in place: one write in append mode under
// the file's lock, so appends at once from several programs each keep their
// bytes whole, and the file keeps its links, owner and mode. A write that
// fails part way (a full disk, a file-size limit) is cut off again, so the
// file stays as it was. Only a regular file that someone may write takes an
// append; another program that keeps the lock longer than LockWaitLimit,
// or programs that keep it busy past LockWaitBound, fail it (FileLock.h).
namespace tovaq {

// Appends `bytes` to the file at `path` (a mapped path), made when missing;
// the failure names the file and, where known, the reason.
Failure appendBytes(const QString &path, QByteArrayView bytes);

} // namespace tovaq
