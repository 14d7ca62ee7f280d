#include "office/LibreOffice.h"
#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <thread>
#include <vector>

using namespace tovaq;

namespace {

class LibreOfficeTest : public test::ProgramFolderTest {
protected:
    // A legacy workbook whose first cell holds `text`.
    void writeLegacy(const QString &name, const QByteArray &text)
    {
        writeRaw(name,
                 test::legacyWrapped(test::zipOf(test::oneSheetParts(
                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>"))));
    }
    Failure open(const QString &name) { return Workbook::open(home(name)).error; }
    // The argument that gives LibreOffice the user's profile.
    QString profileArgument() const
    {
        return QStringLiteral("-env:UserInstallation=file://") + cache() +
               QStringLiteral("/tovaq/libreoffice-profile");
    }
    // Whether a process runs, waiting up to two seconds for one that was just
    // killed to end. An ended process waiting to be reaped has an empty
    // command line.
    static bool stillRunning(qint64 pid)
    {
        const QDeadlineTimer deadline(2000);
        do {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly) || cmdline.readAll().isEmpty())
                return false;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return true;
    }
    // The profile each run of LibreOffice was given.
    static QStringList profiles(const test::FakeLibreOffice &office)
    {
        static const QRegularExpression profile(QStringLiteral("-env:UserInstallation=(\\S+)"));
        QStringList found;
        for (const QString &call : office.calls())
            found << profile.match(call).captured(1);
        return found;
    }
};

TEST_F(LibreOfficeTest, EachUserRunsLibreOfficeWithAProfileOfTheirOwn)
{
    test::FakeLibreOffice office;
    writeLegacy(QStringLiteral("a.xls"), "a");
    writeLegacy(QStringLiteral("b.xls"), "b");
    const QString userA = cache() + QStringLiteral("/a");
    const QString userB = cache() + QStringLiteral("/b");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(userA));
    EXPECT_FALSE(open(QStringLiteral("a.xls")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(userB));
    EXPECT_FALSE(open(QStringLiteral("b.xls")));
    EXPECT_EQ(profiles(office),
              (QStringList{QStringLiteral("file://") + userA + "/tovaq/libreoffice-profile",
                           QStringLiteral("file://") + userB + "/tovaq/libreoffice-profile"}));
    // The lock through which a user's calls take turns goes with its call.
    EXPECT_FALSE(QFileInfo::exists(userA + QStringLiteral("/tovaq/libreoffice-profile.lock")));
    EXPECT_FALSE(QFileInfo::exists(userB + QStringLiteral("/tovaq/libreoffice-profile.lock")));
}

TEST_F(LibreOfficeTest, CallsMadeTogetherTakeTurnsOnTheProfile)
{
    test::FakeLibreOffice office;
    office.slowFromNowOn();
    const QStringList names{QStringLiteral("a.xls"), QStringLiteral("b.xls"), QStringLiteral("c.xls")};
    for (const QString &name : names)
        writeLegacy(name, name.toLatin1());
    std::vector<Failure> failures(names.size());
    {
        std::vector<std::jthread> calls;
        for (qsizetype i = 0; i < names.size(); ++i)
            calls.emplace_back([&, i] { failures[i] = open(names[i]); });
    }
    for (const Failure &f : failures)
        EXPECT_FALSE(f) << f->toStdString();
    EXPECT_EQ(office.calls().size(), names.size());
}

// A template of the program folder is kept converted; a customer's workbook
// from a data folder is converted at every open and leaves no copy behind.
TEST_F(LibreOfficeTest, OnlyTheProgramFolderTemplatesAreKeptConverted)
{
    test::FakeLibreOffice office;
    const QString kept = cache() + QStringLiteral("/tovaq/converted");
    writeLegacy(drives() + QStringLiteral("/d/sheets/a.xls"), "customer");
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Workbook::open(drives() + QStringLiteral("/d/sheets/a.xls")).error);
    EXPECT_EQ(office.calls().size(), 2);
    EXPECT_TRUE(QDir(kept).isEmpty());

    writeLegacy(QStringLiteral("z.xls"), "template");
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(open(QStringLiteral("z.xls")));
    EXPECT_EQ(office.calls().size(), 3);
    EXPECT_FALSE(QDir(kept).isEmpty());
}

// A conversion each way and a print work in the user's work folder, with
// LibreOffice's temporary files there too, and leave nothing behind: not in
// the system's temporary folder, and not in the work folder, where what a
// killed call left goes at the next call.
TEST_F(LibreOfficeTest, NothingOfAConvertedFileOutlivesItsCall)
{
    test::FakeLibreOffice office;
    test::FakePrintService lp;
    qunsetenv("TOVAQ_PRINT_DIR");
    const QString work = cache() + QStringLiteral("/tovaq/libreoffice-work");
    const QString temp = home(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    writeRaw(work + QStringLiteral("/tmp/lu99.tmp/source.xls"), "a customer's workbook");
    writeLegacy(QStringLiteral("a.xls"), "a");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    Workbook::Opened opened = Workbook::open(home(QStringLiteral("a.xls")));
    ASSERT_TRUE(opened.book);
    EXPECT_FALSE(QFileInfo::exists(work));
    opened.book->firstWorksheet().setText(1, 1, QStringLiteral("b"));
    EXPECT_FALSE(opened.book->saveAs(home(QStringLiteral("b.xls"))));
    EXPECT_FALSE(opened.book->printOut());
    qputenv("TMPDIR", oldTemp);

    const QStringList calls = office.calls();
    ASSERT_EQ(calls.size(), 3);
    for (const QString &call : calls)
        EXPECT_TRUE(call.contains(QStringLiteral("--outdir ") + work + QStringLiteral("/out ")))
            << call.toStdString();
    EXPECT_EQ(lp.jobs().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QDir(temp).isEmpty());
}

// A LibreOffice that stops answering is ended on the timeout with the
// worker its launcher started, which would otherwise go on holding the
// profile; the next call has it. On a busy machine the timeout can end the
// run before the launcher has started its worker, so the hung run is tried
// again, with twice the timeout each time, until it ends after the worker
// has started; every try times out and leaves nothing it started running.
TEST_F(LibreOfficeTest, ARunThatTimesOutIsEndedWithTheWorkerItStarted)
{
    test::FakeLibreOffice office;
    writeLegacy(QStringLiteral("a.xls"), "a");
    QList<qint64> started;
    for (int timeoutMs = 1000; timeoutMs <= 64000; timeoutMs *= 2) {
        office.hangOnce();
        const int oldTimeout = setLibreOfficeTimeout(timeoutMs);
        const Failure hung = open(QStringLiteral("a.xls"));
        setLibreOfficeTimeout(oldTimeout);
        ASSERT_TRUE(hung);
        EXPECT_TRUE(hung->contains(QStringLiteral("LibreOffice 没有在规定时间内完成")))
            << hung->toStdString();
        started = office.hungProcesses();
        ASSERT_EQ(started.size(), 2);
        for (const qint64 pid : started)
            EXPECT_FALSE(pid > 0 && stillRunning(pid)) << pid;
        if (started[1] > 0)
            break;
    }
    for (const qint64 pid : started)
        ASSERT_GT(pid, 0);
    const Failure next = open(QStringLiteral("a.xls"));
    EXPECT_FALSE(next) << next->toStdString();
}

// A LibreOffice of the user's profile that a killed program left running
// would take the next call's request and never answer it: the call ends it
// first.
TEST_F(LibreOfficeTest, ALibreOfficeLeftRunningIsEndedBeforeTheNextCall)
{
    test::FakeLibreOffice office;
    writeLegacy(QStringLiteral("a.xls"), "a");
    const qint64 left = office.startWorker(profileArgument());
    ASSERT_GT(left, 0);
    const Failure f = open(QStringLiteral("a.xls"));
    EXPECT_FALSE(f) << f->toStdString();
    EXPECT_FALSE(stillRunning(left));
}

} // namespace
