#include "InChild.h"
#include "OtherProgramLock.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/FileLock.h"
#include "platform/writer/OpenFile.h"
#include "support/ProcessesAtOnce.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tovaq;
using test::ansi;

namespace {

class AppendLineTest : public test::ProgramFolderTest {};

// Programs appending to one log at the same moment, the first of them making
// it, each keep their line: also where each holds the log a while (its line
// goes to a slow disk), so that the last waits for longer in all than a
// write waits for a program that keeps the log.
TEST_F(AppendLineTest, LinesAppendedAtOnceAreAllKept)
{
    const struct {
        int appends;
        int holdMs;
    } cases[] = {{20, 0}, {12, 600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.holdMs);
        const QString log = home(QStringLiteral("%1.txt").arg(c.holdMs));
        const WriteSeam slow([&c](int fd, QByteArrayView bytes) {
            ::usleep(useconds_t(c.holdMs) * 1000);
            return ::write(fd, bytes.data(), bytes.size());
        });
        EXPECT_EQ(test::failuresInProcessesAtOnce(
                      c.appends, [&log](int i) { return !appendLine(log, QStringLiteral("第%1行").arg(i)); }),
                  0);
        const TextRead read = readTextFile(log);
        ASSERT_TRUE(read.ok());
        EXPECT_TRUE(read.text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = read.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), c.appends);
        QSet<QString> expected;
        for (int i = 0; i < c.appends; ++i)
            expected << QStringLiteral("第%1行").arg(i);
        EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()), expected);
    }
}

// How another program holds a log: to write it, as an append does, or to
// read it (a shared lock of the whole file).
enum class Hold { Write, Read };

// In a child: closes every descriptor past the standard ones but `kept`. A
// descriptor of the test's append inherited by a child would hold its locks
// for it, so that the append would wait on itself.
void keepOnly(int kept)
{
    ::close_range(3, unsigned(kept) - 1, 0);
    ::close_range(unsigned(kept) + 1, ~0U, 0);
}

// Waits for the word of the other program `other` on `fd`, for 30 s at
// most: empty once it came, else why it did not (the program ended first,
// and is left to be reaped).
std::string wordFrom(int fd, pid_t other)
{
    for (int waited = 0; waited < 30000; waited += 100) {
        pollfd told{fd, POLLIN, 0};
        char byte = 0;
        if (::poll(&told, 1, 100) == 1 && ::read(fd, &byte, 1) == 1)
            return {};
        siginfo_t ended{};
        if (::waitid(P_PID, id_t(other), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == other)
            return "the other program ended before it said it held the log, " +
                   std::string(ended.si_code == CLD_EXITED ? "with status " : "by signal ") +
                   std::to_string(ended.si_status);
    }
    return "the other program did not say it held the log within 30 s";
}

// The line "ours" added to the log `log` by a process of its own, as
// another window of the program adds it; what came of it is told once it
// ends.
class OurLine {
public:
    explicit OurLine(const QString &log)
    {
        if (::pipe(m_told) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            ::close(m_told[0]);
            const Failure failed = appendLine(log, QStringLiteral("ours"));
            const QByteArray told = failed ? "failed " + failed->toUtf8() : QByteArray("added");
            _exit(::write(m_told[1], told.constData(), size_t(told.size())) == told.size() ? 0 : 1);
        }
        ::close(m_told[1]);
    }
    ~OurLine()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_told[0] >= 0)
            ::close(m_told[0]);
    }
    OurLine(const OurLine &) = delete;
    OurLine &operator=(const OurLine &) = delete;

    // What came of the line, once its process ended.
    Failure result()
    {
        QByteArray told;
        char piece[4096];
        for (ssize_t n; m_told[0] >= 0 && (n = ::read(m_told[0], piece, sizeof piece)) != 0;)
            if (n > 0)
                told.append(piece, n);
            else if (errno != EINTR)
                break;
        int status = 0;
        const bool ended = m_child > 0 && ::waitpid(m_child, &status, 0) == m_child;
        m_child = -1;
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            (told != "added" && !told.startsWith("failed ")))
            return QStringLiteral("the line's process did not say what came of it");
        return told == "added" ? Failure() : Failure(QString::fromUtf8(told.mid(7)));
    }

private:
    int m_told[2] = {-1, -1};
    pid_t m_child = -1;
};

// Another program, a process of its own, that takes the file `name` as
// `hold` says the moment it may (it tries without pause from `afterMs` on),
// tells `took` once it holds it, holds it `holdMs` and, to write, adds its
// line.
pid_t takeTurnAt(const QByteArray &name, Hold hold, int took, int afterMs, int holdMs)
{
    const pid_t child = fork();
    if (child == 0) {
        keepOnly(took);
        const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            _exit(1);
        ::usleep(useconds_t(afterMs) * 1000);
        while (::flock(fd, (hold == Hold::Write ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
            if (errno != EWOULDBLOCK)
                _exit(1);
        if ((hold == Hold::Write && ::lockf(fd, F_LOCK, 0) != 0) || ::write(took, "!", 1) != 1)
            _exit(1);
        ::usleep(useconds_t(holdMs) * 1000);
        _exit(hold == Hold::Read || ::write(fd, "theirs\r\n", 8) == 8 ? 0 : 1);
    }
    return child;
}

// What came of a line added to the log `log` while other programs took
// turns at it, as `hold` says, `turns` times: each writer holds it a second
// and takes it as the one before lets go, each reader holds it two and
// takes it a second before, so that it is never free. The line is added by
// a process of its own, so the test has no thread when it starts them.
Failure appendWhileOthersTakeTurns(const QString &log, Hold hold, int turns)
{
    const int holdMs = hold == Hold::Write ? 1000 : 2000, nextAfterMs = hold == Hold::Write ? 900 : 1000;
    const QByteArray name = QFile::encodeName(log);
    int took[2];
    if (::pipe(took) != 0)
        return QStringLiteral("no pipe");
    std::unique_ptr<OurLine> ours;
    std::vector<pid_t> others;
    std::string silent;
    for (int turn = 0; turn < turns && silent.empty(); ++turn) {
        others.push_back(takeTurnAt(name, hold, took[1], turn == 0 ? 0 : nextAfterMs, holdMs));
        if (others.back() <= 0) {
            others.pop_back();
            silent = "no other program";
            break;
        }
        silent = wordFrom(took[0], others.back());
        if (silent.empty() && turn == 0)
            ours = std::make_unique<OurLine>(log);
    }
    ::close(took[0]);
    ::close(took[1]);
    for (const pid_t other : others) {
        if (!silent.empty())
            ::kill(other, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(other, &status, 0), other);
        EXPECT_TRUE(!silent.empty() || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    }
    if (!silent.empty()) {
        ADD_FAILURE() << silent;
        return QString::fromStdString(silent);
    }
    return ours->result();
}

// Other programs take turns at a log for longer in all than a write waits
// for a program that keeps it, each handing it on to the next at once: a
// line added meanwhile waits its turn, and every line is kept.
TEST_F(AppendLineTest, ALineWaitsItsTurnWhileOtherProgramsWriteInTurns)
{
    constexpr int Turns = 6;
    writeRaw(QStringLiteral("3139.txt"), "");
    const Failure failed = appendWhileOthersTakeTurns(home(QStringLiteral("3139.txt")), Hold::Write, Turns);
    EXPECT_FALSE(failed) << failed->toStdString();
    const QByteArray lines = readRaw(QStringLiteral("3139.txt"));
    EXPECT_EQ(lines.count("theirs\r\n"), Turns);
    EXPECT_EQ(lines.count("ours\r\n"), 1);
}

// Programs that only read a log (anyone who may read it may lock it so),
// taking turns so that it is never free for longer in all than a write
// waits, take no turn of a writer's: a line added meanwhile fails in time,
// as it would for one program that keeps the log, and the log stays as it
// was.
TEST_F(AppendLineTest, ReadersTakingTurnsAtALogFailALineInTime)
{
    writeRaw(QStringLiteral("3139.txt"), "first\r\n");
    const Failure failed = appendWhileOthersTakeTurns(home(QStringLiteral("3139.txt")), Hold::Read, 7);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->contains(QStringLiteral("（文件正被另一个程序使用）"))) << failed->toStdString();
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("first\r\n"));
}

// What another program does with a log, in a process of its own, until it
// is ended: it tells `ready` once it holds what it holds.
using OtherProgram = std::function<void(const QByteArray &log, int ready)>;

// The other programs a test started, ended when it ends however it ends.
class OtherPrograms {
public:
    OtherPrograms() { m_ready = ::pipe(m_tell) == 0; }
    ~OtherPrograms()
    {
        for (const pid_t other : m_started) {
            ::kill(other, SIGKILL);
            ::waitpid(other, nullptr, 0);
        }
        if (m_ready) {
            ::close(m_tell[0]);
            ::close(m_tell[1]);
        }
    }
    OtherPrograms(const OtherPrograms &) = delete;
    OtherPrograms &operator=(const OtherPrograms &) = delete;

    // Starts one that does `what` with the log `log`: empty once it said it
    // was ready, else why it did not.
    std::string start(const OtherProgram &what, const QByteArray &log)
    {
        if (!m_ready)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            keepOnly(m_tell[1]);
            what(log, m_tell[1]);
            _exit(1);
        }
        if (child < 0)
            return "no other program";
        m_started.push_back(child);
        return wordFrom(m_tell[0], child);
    }

private:
    int m_tell[2] = {-1, -1};
    bool m_ready = false;
    std::vector<pid_t> m_started;
};

// A record lock of all of a file, of the kind `type`.
struct flock wholeFile(short type)
{
    struct flock all {};
    all.l_type = type;
    return all;
}

// A program that keeps a record lock of all the log, taken by `command`
// (F_SETLK for its process, F_OFD_SETLK for its open file), and adds a line
// every 100 ms.
OtherProgram keepsARecordLockAndWrites(int command)
{
    return [command](const QByteArray &log, int ready) {
        struct flock all = wholeFile(F_WRLCK);
        const int fd = ::open(log.constData(), O_WRONLY | O_APPEND);
        if (fd >= 0 && ::fcntl(fd, command, &all) == 0 && ::write(ready, "!", 1) == 1)
            for (;; ::usleep(100000))
                ::write(fd, "daemon\r\n", 8);
    };
}

// Programs that keep a log without letting go, or that may only read it,
// whatever they do with their locks meanwhile and whoever else writes the
// log: no writer takes a turn at it, so a line added meanwhile fails in
// time, and goes into no file. Where what they do looks like writers taking
// turns, the line, and a save of the log in place, fail once they waited
// the bound of every wait, which is shorter here than the program's own.
TEST_F(AppendLineTest, ProgramsThatKeepALogFailALineInTimeHoweverTheirLocksChange)
{
    const LockWaitBoundSeam bound(std::chrono::seconds(10));
    const OtherProgram appendsWithoutLocking = [](const QByteArray &log, int ready) {
        const int fd = ::open(log.constData(), O_WRONLY | O_APPEND);
        if (fd >= 0 && ::write(ready, "!", 1) == 1)
            for (;; ::usleep(100000))
                ::write(fd, "unlocked\r\n", 10);
    };
    const struct {
        const char *name;
        std::vector<OtherProgram> others;
        bool savedInPlaceToo = false;
    } cases[] = {
        // It may write the folder: it moves the log away and back too.
        {"a reader that keeps changing its read lock's range", {[](const QByteArray &log, int ready) {
             const QByteArray away = log + ".away";
             struct flock all = wholeFile(F_RDLCK), tail = wholeFile(F_UNLCK);
             tail.l_start = off_t(1) << 60;
             const int fd = ::open(log.constData(), O_RDONLY);
             if (fd < 0 || ::fcntl(fd, F_SETLK, &all) != 0 || ::write(ready, "!", 1) != 1)
                 return;
             for (int i = 0;; ++i, ::usleep(5000))
                 if (::fcntl(fd, F_SETLK, i % 2 ? &all : &tail) != 0 ||
                     ::rename(log.constData(), away.constData()) != 0 ||
                     ::rename(away.constData(), log.constData()) != 0)
                     return;
         }}},
        {"a program that keeps the whole log and writes each line under a record lock",
         {[](const QByteArray &log, int ready) {
             const int fd = ::open(log.constData(), O_WRONLY | O_APPEND);
             if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready, "!", 1) != 1)
                 return;
             for (;; ::usleep(100000))
                 if (::lockf(fd, F_LOCK, 0) != 0 || ::write(fd, "holder\r\n", 8) != 8 ||
                     ::lockf(fd, F_ULOCK, 0) != 0)
                     return;
         }}},
        {"a program that keeps a record lock and writes, while a reader takes and lets go of the whole log",
         {keepsARecordLockAndWrites(F_SETLK),
          [](const QByteArray &log, int ready) {
              const int fd = ::open(log.constData(), O_RDONLY);
              if (fd >= 0 && ::write(ready, "!", 1) == 1)
                  for (int i = 0;; ++i, ::usleep(50000))
                      ::flock(fd, (i % 2 ? LOCK_UN : LOCK_SH) | LOCK_NB);
          }}},
        // Anyone who may open the file may lock it as a whole to write it.
        {"a reader that keeps a read lock and takes and lets go of the whole log to write, while another "
         "program writes it without locking",
         {[](const QByteArray &log, int ready) {
              struct flock all = wholeFile(F_RDLCK);
              const int fd = ::open(log.constData(), O_RDONLY);
              if (fd >= 0 && ::fcntl(fd, F_SETLK, &all) == 0 && ::write(ready, "!", 1) == 1)
                  for (int i = 0;; ++i, ::usleep(50000))
                      ::flock(fd, (i % 2 ? LOCK_UN : LOCK_EX) | LOCK_NB);
          },
          appendsWithoutLocking}},
        // It may write the folder, so the append waits for each file in
        // turn.
        {"a reader that puts a read-locked file of its own in the log's name every 3 s",
         {[](const QByteArray &log, int ready) {
             const QByteArray own = log + ".own";
             struct flock all = wholeFile(F_RDLCK);
             int held = ::open(log.constData(), O_RDONLY);
             if (held < 0 || ::fcntl(held, F_SETLK, &all) != 0 || ::write(ready, "!", 1) != 1)
                 return;
             for (;;) {
                 ::usleep(3000000);
                 const int next = ::open(own.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
                 if (next < 0 || ::fcntl(next, F_SETLK, &all) != 0 ||
                     ::rename(own.constData(), log.constData()) != 0)
                     return;
                 ::close(std::exchange(held, next));
             }
         }}},
        // The list of locks shows a record lock of an open file as no one's,
        // and each reader's whole-file lock as a new holder's.
        {"a program that keeps a record lock of its open file and writes, while readers take the whole log "
         "in turns, each a process of its own",
         {keepsARecordLockAndWrites(F_OFD_SETLK),
          [](const QByteArray &log, int ready) {
              if (::write(ready, "!", 1) != 1)
                  return;
              for (;; ::usleep(30000)) {
                  if (fork() == 0) {
                      const int fd = ::open(log.constData(), O_RDONLY);
                      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                          ::usleep(60000);
                      _exit(0);
                  }
                  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
                  }
              }
          }},
         true},
    };
    struct Write {
        size_t log;
        const char *what;
        std::future<Failure> done;
        bool ended = false;
    };
    std::vector<Write> writes;
    {
        OtherPrograms others;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const QString log = home(QStringLiteral("%1.txt").arg(i));
            writeRaw(log, "first\r\n");
            // A second name has the save written in place.
            ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                             QFile::encodeName(home(QStringLiteral("%1 too.txt").arg(i))).constData()),
                      0);
            for (const OtherProgram &other : cases[i].others)
                ASSERT_EQ(others.start(other, QFile::encodeName(log)), std::string()) << cases[i].name;
        }
        // Every write waits at once, so the test waits the time once.
        for (size_t i = 0; i < std::size(cases); ++i) {
            const QString log = home(QStringLiteral("%1.txt").arg(i));
            writes.push_back({i, "a line", std::async(std::launch::async, [log] {
                                  return appendLine(log, QStringLiteral("ours"));
                              })});
            if (cases[i].savedInPlaceToo)
                writes.push_back({i, "a save in place", std::async(std::launch::async, [log] {
                                      return writeBytes(log, "ours, saved");
                                  })});
        }
        for (Write &write : writes)
            write.ended = write.done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }
    for (Write &write : writes) {
        SCOPED_TRACE(cases[write.log].name);
        SCOPED_TRACE(write.what);
        EXPECT_TRUE(write.ended) << "it waited as long as the others went on";
        const Failure failed = write.done.get();
        EXPECT_TRUE(failed && failed->contains(QStringLiteral("（文件正被另一个程序使用）")))
            << (failed ? failed->toStdString() : "it was written");
        EXPECT_FALSE(readRaw(QStringLiteral("%1.txt").arg(write.log)).contains("ours"));
    }
    // Nothing of the writes' own is left beside the logs (a reader's own
    // file may be, where it was ended between making it and moving it).
    QStringList left = QDir(home()).entryList(QDir::Files | QDir::Hidden);
    left.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".own")); });
    EXPECT_EQ(left.size(), 2 * std::size(cases)) << left.join(u' ').toStdString();
}

// Something put at the path of the system's list of locks (a named pipe
// bound over it, as a container's set-up may do) is neither waited on nor
// read: no writer's turn is seen, and a line added, and a save in place,
// while another program keeps the log fail in time.
TEST_F(AppendLineTest, APipeInThePlaceOfTheListOfLocksHoldsNoWrite)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "binding a pipe over the list of locks needs an administrator's rights";
    const QString log = home(QStringLiteral("3139.txt"));
    const QByteArray pipe = QFile::encodeName(home(QStringLiteral("locks")));
    writeRaw(log, "first\r\n");
    ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                     QFile::encodeName(home(QStringLiteral("3139 too.txt"))).constData()),
              0);
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    const auto bindPipe = [&pipe] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(pipe.constData(), "/proc/locks", nullptr, MS_BIND, nullptr) == 0;
    };
    const test::ChildEnd end = test::inChild(bindPipe, [&] {
        const test::OtherProgramLock holder(log, test::LockKind::WholeExclusive);
        ASSERT_TRUE(holder.holding());
        std::future<Failure> writes[] = {
            std::async(std::launch::async, [&log] { return appendLine(log, QStringLiteral("ours")); }),
            std::async(std::launch::async, [&log] { return writeBytes(log, "ours, saved"); }),
        };
        for (std::future<Failure> &write : writes) {
            if (write.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ADD_FAILURE() << "a write waited on the pipe";
                // A writer at the pipe lets each look there go on, so the test ends.
                while (write.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                    ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK));
            }
            const Failure failed = write.get();
            EXPECT_TRUE(failed && failed->contains(QStringLiteral("（文件正被另一个程序使用）")))
                << (failed ? failed->toStdString() : "it was written");
        }
    });
    if (end == test::ChildEnd::NotArranged)
        GTEST_SKIP() << "no pipe could be bound over the list of locks here";
    EXPECT_EQ(end, test::ChildEnd::Passed);
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("first\r\n"));
}

// The line is added to the file itself: through a link, to a file of two
// names, with its mode kept.
TEST_F(AppendLineTest, AnAppendKeepsTheFileItself)
{
    writeRaw(QStringLiteral("real.txt"), "first\r\n");
    const QString real = home(QStringLiteral("real.txt"));
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    ASSERT_EQ(::link(QFile::encodeName(real).constData(),
                     QFile::encodeName(home(QStringLiteral("other name.txt"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("real.txt"), home(QStringLiteral("log.txt"))));
    ASSERT_FALSE(appendLine(home(QStringLiteral("log.txt")), QStringLiteral("二")));
    const QByteArray expected = "first\r\n" + ansi(QStringLiteral("二\r\n"));
    EXPECT_TRUE(QFileInfo(home(QStringLiteral("log.txt"))).isSymLink());
    EXPECT_EQ(readRaw(QStringLiteral("real.txt")), expected);
    EXPECT_EQ(readRaw(QStringLiteral("other name.txt")), expected);
    struct stat kept {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0640u);
    EXPECT_EQ(kept.st_nlink, 2u);
}

// A write that fails part way, here at a file-size limit a few bytes past
// the end, is cut off again; the message names the file and the reason.
TEST_F(AppendLineTest, AFailedAppendLeavesTheFileAsItWas)
{
    const QByteArray before = ansi(QStringLiteral("原来的内容\r\n"));
    writeRaw(QStringLiteral("3139.txt"), before);
    const QString log = home(QStringLiteral("3139.txt"));
    ignoreFileSizeSignal();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = before.size() + 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Failure f = appendLine(log, QStringLiteral("一行写不完的内容"));
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, QStringLiteral("无法写入文件：%1（文件超过了允许的大小）").arg(log));
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), before);

    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("a folder")));
    const Failure folder = appendLine(home(QStringLiteral("a folder")), QStringLiteral("x"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder,
              QStringLiteral("无法写入文件：%1（目标是一个文件夹）").arg(home(QStringLiteral("a folder"))));
}

// A log that is no regular file, or that no one may write, takes no line:
// a named pipe (where the program would wait for a reader for ever) and a
// read-only file are refused at once, naming the file and the reason, and
// stay as they were.
TEST_F(AppendLineTest, AFileThatTakesNoLineIsRefused)
{
    const QString pipe = home(QStringLiteral("pipe/3139.txt")),
                  readOnly = home(QStringLiteral("read-only/3139.txt"));
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("pipe"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    writeRaw(readOnly, "first\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {pipe, QStringLiteral("（不是普通的文件）")},
        {readOnly, QStringLiteral("（文件是只读的）")},
    };
    for (const auto &c : cases) {
        auto append = std::async(std::launch::async, [&] { return appendLine(c.path, QStringLiteral("x")); });
        if (append.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // A reader lets the append on, so the test ends.
            const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
            append.wait();
            ::close(reader);
            FAIL() << "the append waited on a named pipe";
        }
        const Failure f = append.get();
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, QStringLiteral("无法写入文件：%1%2").arg(c.path, c.reason));
    }
    EXPECT_EQ(readRaw(QStringLiteral("read-only/3139.txt")), QByteArray("first\r\n"));
}

// A new file put in the log's name (a save by rename) while the append waits
// for the lock takes the line, not the file that lost the name.
TEST_F(AppendLineTest, AnAppendGoesIntoTheFileTheNameShows)
{
    writeRaw(QStringLiteral("3139.txt"), "old\r\n");
    writeRaw(QStringLiteral("new.txt"), "new\r\n");
    const QString log = home(QStringLiteral("3139.txt"));
    bool replaced = false;
    test::beforeFlock = [&](int) {
        if (!std::exchange(replaced, true))
            std::rename(QFile::encodeName(home(QStringLiteral("new.txt"))).constData(),
                        QFile::encodeName(log).constData());
    };
    const Failure f = appendLine(log, QStringLiteral("行"));
    test::beforeFlock = nullptr;
    ASSERT_FALSE(f) << f->toStdString();
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), "new\r\n" + ansi(QStringLiteral("行\r\n")));
}

} // namespace
