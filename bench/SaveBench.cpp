#include "platform/TextFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

// The cost of a synced save of a user's file: mostly the wait for the disk,
// so the saves are timed by the clock on the wall, in folders on a disk.
using namespace tovaq;

namespace {

constexpr int SmallFileBytes = 4096;
constexpr int BatchFiles = 200;

// Where the saves' folders are made: $TOVAQ_BENCH_DIR, by default /var/tmp,
// which unlike /tmp is on the disk on most systems.
QString saveRoot()
{
    const QString env = qEnvironmentVariable("TOVAQ_BENCH_DIR");
    return env.isEmpty() ? QStringLiteral("/var/tmp") : env;
}

// Names the file system the saves are timed on beside the figures, or skips
// the benchmark where there is no disk to wait for.
bool onDisk(benchmark::State &state)
{
    const QStorageInfo storage(saveRoot());
    const QByteArray type = storage.fileSystemType();
    if (!storage.isValid() || type == "tmpfs" || type == "ramfs") {
        state.SkipWithError(("no disk under " + saveRoot().toStdString() + " (" + type.toStdString() +
                             "); set TOVAQ_BENCH_DIR to a folder on one")
                                .c_str());
        return false;
    }
    state.SetLabel(type.toStdString() + " " + saveRoot().toStdString());
    return true;
}

// A fresh folder under saveRoot(), removed with everything in it.
// settle() writes out all that waits for the disk on its file system, so a
// timed save never pays for the setup's writes or the last folder's removal.
class SaveFolder {
public:
    SaveFolder() : m_dir(QDir(saveRoot()).filePath(QStringLiteral("tovaq-save-XXXXXX"))) {}
    ~SaveFolder()
    {
        m_dir.remove();
        settle();
    }
    SaveFolder(const SaveFolder &) = delete;
    SaveFolder &operator=(const SaveFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void settle() const
    {
        const int fd = ::open(QFile::encodeName(saveRoot()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }

private:
    QTemporaryDir m_dir;
};

// Whether the saves may be timed in `folder`; the benchmark is skipped when
// they may not.
bool usable(benchmark::State &state, const SaveFolder &folder)
{
    if (!onDisk(state))
        return false;
    if (!folder.isValid())
        state.SkipWithError("no folder for the saves");
    return folder.isValid();
}

// A few KiB of table text; `n` tells one save's bytes from another's.
QByteArray smallFile(int n)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < SmallFileBytes; ++line)
        bytes += "SN" + QByteArray::number(n) + '\t' + QByteArray::number(line) + "\t2023-05-17\tok\r\n";
    bytes.truncate(SmallFileBytes);
    return bytes;
}

// A file as the benchmark's setup leaves it: written plainly, not timed.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The small file `name` in `folder` as it is before the first save; its path.
QString firstVersion(const SaveFolder &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    writePlain(path, smallFile(0));
    return path;
}

// A file's inode and number of names; zeros when it cannot be read.
std::pair<ino_t, nlink_t> identity(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, st.st_nlink};
}

// Saves `path` again and again, each time with other bytes of the same size.
void saveRepeatedly(benchmark::State &state, const QString &path)
{
    const QByteArray versions[] = {smallFile(1), smallFile(2)};
    int n = 0;
    for (auto _ : state) {
        if (const Failure failed = writeBytes(path, versions[n++ % 2])) {
            state.SkipWithError(failed->toStdString().c_str());
            break;
        }
    }
}

// A small file saved over the one it replaces in its folder.
void BM_SaveSmallFile(benchmark::State &state)
{
    SaveFolder folder;
    if (!usable(state, folder))
        return;
    const QString path = firstVersion(folder, QStringLiteral("small.txt"));
    folder.settle();
    saveRepeatedly(state, path);
}
BENCHMARK(BM_SaveSmallFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small file with a second name (a hard link), which the save writes in
// place after keeping its old bytes in a hidden copy beside it.
void BM_SaveInPlace(benchmark::State &state)
{
    SaveFolder folder;
    if (!usable(state, folder))
        return;
    const QString path = firstVersion(folder, QStringLiteral("linked.txt"));
    if (::link(QFile::encodeName(path).constData(),
               QFile::encodeName(folder.filePath(QStringLiteral("other-name.txt"))).constData()) != 0)
        return state.SkipWithError("no second name for the file");
    const auto before = identity(path);
    folder.settle();
    saveRepeatedly(state, path);
    // A file replaced rather than written in place would time the other way.
    if (identity(path) != before)
        state.SkipWithError("the file was not written in place");
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// BatchFiles new small files saved one after another into `folder`.
Failure saveBatch(const SaveFolder &folder, const QByteArray &bytes)
{
    for (int i = 0; i < BatchFiles; ++i)
        if (Failure failed = writeBytes(folder.filePath(QStringLiteral("saved%1.txt").arg(i)), bytes))
            return failed;
    return std::nullopt;
}

// BatchFiles new small files saved one after another into a fresh folder
// that already holds range(0) files, as a run that writes a file for each of
// many groups does: the time of the whole batch, and per file in ms_per_file.
// A save whose cost grows with the folder shows in the larger folder.
void BM_SaveBatch(benchmark::State &state)
{
    const int present = static_cast<int>(state.range(0));
    const QByteArray bytes = smallFile(1);
    double seconds = 0;
    std::optional<SaveFolder> folder;
    for (auto _ : state) {
        // The last batch's folder goes and the next one is filled out of
        // the timing, so the CPU column counts the saves alone.
        state.PauseTiming();
        folder.emplace();
        if (!usable(state, *folder))
            break;
        for (int i = 0; i < present; ++i)
            writePlain(folder->filePath(QStringLiteral("present%1.txt").arg(i)), bytes);
        folder->settle();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (const Failure failed = saveBatch(*folder, bytes)) {
            state.SkipWithError(failed->toStdString().c_str());
            break;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds += s;
    }
    state.counters["files"] = BatchFiles;
    state.counters["ms_per_file"] =
        benchmark::Counter(seconds * 1000 / BatchFiles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveBatch)
    ->ArgName("present")
    ->Arg(0)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
