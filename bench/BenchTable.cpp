/*
 * Builds and caches the benchmark table and the texts derived from it, and supplies the timing,
 * statistics and memory helpers the benchmarks share. table() generates the file at tablePath()
 * when it is absent and decodes it once into a function-local static; table(int), tableFile(int)
 * and bigListing() are all cut from that text or that file, so whichever is called first pays for
 * generation and decoding. Per-iteration timings are summarised by spreadOf, and
 * Stopwatch::compare sets them beside at least three runs of a shell command. Memory figures are
 * read from /proc/self/status, and resetPeakRss lowers the peak before a measured step.
 */
#include "BenchTable.h"

#include "platform/CodePage.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

#include <cstdio>
#include <cstring>

namespace tovaq::bench {

namespace {

QString tablePath()
{
    // An unset or empty variable falls back to a fixed file in the system temp folder, so runs
    // without the variable reuse one generated table.
    const QByteArray env = qgetenv("TOVAQ_BENCH_TABLE");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("tovaq_bench_table.txt"))
                         : QString::fromLocal8Bit(env);
}

QString pick(const char *const *words, int count, int i) { return QString::fromUtf8(words[i % count]); }

QString record(int i)
{
    static const char *const customers[] = {"北京维修中心", "上海服务站", "广州分部",
                                            "成都客服部",   "武汉网点",   "西安维修站"};
    static const char *const parts[] = {"主板", "电源模块", "显示屏", "风扇组件", "键盘", "控制板"};
    static const char *const states[] = {"已完成", "待处理", "维修中"};
    static const char *const cities[] = {"北京", "上海", "广州", "深圳", "杭州"};
    static const char *const faults[] = {"无法开机", "屏幕闪烁", "噪音过大", "不能充电", "按键失灵"};
    static const char *const engineers[] = {"张伟", "王芳", "李娜", "刘洋", "陈杰"};
    static const char *const remarks[] = {"ok", "repair", "check", "return"};
    // Fields taken from bits of h vary differently from those taken from i directly, and the same
    // i always yields the same record, so a regenerated table is identical.
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    QStringList f;
    f << QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0'))
      << QStringLiteral("2023-%1-%2")
             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
      << QString::number(100000 + (static_cast<long long>(i) * 7919) % 50000)
      << pick(customers, 6, static_cast<int>(h % 6))
      << QStringLiteral("2023-%1-%2")
             .arg(1 + (i / 7) % 12, 2, 10, QLatin1Char('0'))
             .arg(1 + (i / 3) % 28, 2, 10, QLatin1Char('0'))
      << QStringLiteral("Z1-%1").arg(h % 10000, 4, 10, QLatin1Char('0'))
      << pick(parts, 6, static_cast<int>((h >> 3) % 6)) << QString::number(1 + h % 9)
      << QStringLiteral("%1.%2").arg(h % 900 + 100).arg(h % 100, 2, 10, QLatin1Char('0'))
      << pick(states, 3, static_cast<int>((h >> 5) % 3))
      << QStringLiteral("2024-%1-%2")
             .arg(1 + (h >> 7) % 12, 2, 10, QLatin1Char('0'))
             .arg(1 + (h >> 11) % 28, 2, 10, QLatin1Char('0'))
      << QStringLiteral("138%1").arg(h % 100000000, 8, 10, QLatin1Char('0'))
      << pick(cities, 5, static_cast<int>((h >> 13) % 5))
      << QStringLiteral("A%1").arg(h % 100000, 5, 10, QLatin1Char('0'))
      << QStringLiteral("z6-%1").arg((h >> 9) % 1000, 3, 10, QLatin1Char('0'))
      << pick(faults, 5, static_cast<int>((h >> 17) % 5)) << QString::number((h >> 4) % 10000)
      << pick(engineers, 5, static_cast<int>((h >> 19) % 5))
      << pick(remarks, 4, static_cast<int>((h >> 21) % 4))
      << QStringLiteral("mk%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
    return f.join(u'\t');
}

void generate(const QString &path)
{
    std::fprintf(stderr, "generating %s ...\n", qPrintable(path));
    QString text;
    text.reserve(GeneratedRecords * 130);
    for (int i = 0; i < GeneratedRecords; ++i) {
        text += record(i);
        text += QStringLiteral("\r\n");
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write is only reported; table() then reads whatever is at the path and reports that
    // error too.
    if (const Failure f = writeTextFile(path, text))
        std::fprintf(stderr, "%s\n", qPrintable(*f));
}

} // namespace

const QString &table()
{
    static const QString text = [] {
        const QString path = tablePath();
        if (!QFileInfo::exists(path))
            generate(path);
        TextRead r = readTextFile(path);
        // A failed read is reported but not retried: the static keeps r.text for the rest of the
        // process.
        if (!r.ok())
            std::fprintf(stderr, "%s\n", qPrintable(*r.error));
        return r.text;
    }();
    return text;
}

const QString &bigListing()
{
    constexpr qsizetype Chars = 200'000'000;
    static const QString text = [] {
        QString t;
        // The last append can pass Chars by up to one whole table, hence the extra reserve.
        t.reserve(Chars + table().size());
        while (t.size() < Chars)
            t += table();
        // Keeps everything up to the last line end within the first Chars characters, so the text
        // ends on a complete record; with no '\n' there, -1 + 1 cuts it to empty.
        t.truncate(t.lastIndexOf(u'\n', Chars - 1) + 1);
        return t;
    }();
    return text;
}

namespace {

// Where the text's n-th record ends (after its CR LF); the text's end when it
// has fewer.
qsizetype endOfRecords(const QString &text, int records)
{
    qsizetype at = 0;
    for (int i = 0; i < records; ++i) {
        const qsizetype e = text.indexOf(QStringLiteral("\r\n"), at);
        if (e < 0)
            return text.size();
        // Steps past the two characters of CR LF to the next record's start.
        at = e + 2;
    }
    return at;
}

QTemporaryDir &scratchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString envOr(const char *name, const char *fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

} // namespace

const QString &table(int records)
{
    if (records >= GeneratedRecords)
        return table();
    // Each distinct count is cut from the whole table once and then served from this cache.
    static QHash<int, QString> parts;
    auto it = parts.find(records);
    if (it == parts.end())
        it = parts.insert(records, table().left(endOfRecords(table(), records)));
    return *it;
}

QString tableFile(int records)
{
    if (records >= GeneratedRecords)
        return tablePath();
    // The file lives in the static scratch folder, so it is written at most once per count and
    // process.
    const QString path = scratchFile(QStringLiteral("table%1.txt").arg(records));
    if (!QFileInfo::exists(path)) {
        QFile in(tablePath());
        QFile out(path);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            const QByteArray bytes = in.readAll();
            qsizetype at = 0;
            // The cut is made on the raw bytes, so the file keeps the table's encoding; with fewer
            // records than asked, at becomes -1 and the whole file is copied. Example: records 2
            // on "a\r\nb\r\nc" gives at 3, then 6, and writes "a\r\nb\r\n".
            for (int i = 0; i < records && at >= 0; ++i) {
                at = bytes.indexOf("\r\n", at);
                at = at < 0 ? -1 : at + 2;
            }
            out.write(at < 0 ? bytes : bytes.left(at));
        }
    }
    return path;
}

void loadTable(ProgramState &st, const QString &q, int records)
{
    st.ui.wholeView.setText(table(records));
    st.ui.queryBox().setText(q);
}

QString queryAll() { return envOr("TOVAQ_BENCH_QUERY_ALL", "sn"); }
QString querySparse() { return envOr("TOVAQ_BENCH_QUERY_SPARSE", "mk007"); }

QString scratchFile(const QString &name) { return scratchDir().filePath(name); }

QString shellQuoted(const QString &text)
{
    QString q = text;
    // Each quote becomes close-quote, escaped quote, reopen: it's turns into 'it'\''s' once
    // wrapped below.
    q.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + q + u'\'';
}

std::vector<double> commandSeconds(const QString &command, int runs)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        // Every run writes its output to the same scratch file, so disk writing is part of each
        // timing.
        p.setStandardOutputFile(scratchFile(QStringLiteral("command-output.txt")));
        QElapsedTimer t;
        // The clock includes starting the shell, not just the command's work.
        t.start();
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.waitForFinished(-1);
        seconds.push_back(t.nsecsElapsed() / 1e9);
        // Only a crash is reported; a nonzero exit code still counts as a normal timing.
        if (p.exitStatus() != QProcess::NormalExit)
            std::fprintf(stderr, "command failed: %s\n", qPrintable(command));
    }
    return seconds;
}

Spread spreadOf(std::vector<double> seconds)
{
    // No timings give a Spread of zeros.
    if (seconds.empty())
        return {};
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    // An even count averages the middle two: {1, 2, 3, 4} gives 2.5.
    const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    return {median, seconds.front(), seconds.back()};
}

void Stopwatch::compare(const QString &command, const std::string &name)
{
    const Spread program = spreadOf(m_times);
    m_state.counters["ms"] = program.median * 1000;
    m_state.counters["ms_min"] = program.least * 1000;
    m_state.counters["ms_max"] = program.most * 1000;
    // The command runs as often as the program was timed, but never fewer than three times.
    const Spread cli = spreadOf(commandSeconds(command, std::max(static_cast<int>(m_times.size()), 3)));
    m_state.counters[name + "_ms"] = cli.median * 1000;
    m_state.counters[name + "_min"] = cli.least * 1000;
    m_state.counters[name + "_max"] = cli.most * 1000;
    // A zero command median gives a ratio of 0 instead of a division by zero.
    m_state.counters[name + "_ratio"] = cli.median > 0 ? program.median / cli.median : 0;
}

void idleFor(int ms)
{
    QElapsedTimer t;
    t.start();
    // Each call returns within about 10 ms, so the elapsed time is checked often and the wait
    // overshoots ms only slightly.
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

namespace {

double statusMiB(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    const size_t n = std::strlen(field);
    // Every line is scanned and the last match wins; the figure is in kB, parsed after the field
    // name with its leading spaces skipped.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kib = std::atof(line + n);
    std::fclose(f);
    // Gives 0 when the file cannot be opened or the field is absent.
    return kib / 1024;
}

} // namespace

double peakRssMiB() { return statusMiB("VmHWM:"); }
double residentMiB() { return statusMiB("VmRSS:"); }

void resetPeakRss()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        // On Linux, writing 5 to clear_refs resets the peak resident size that VmHWM reports; if
        // the file cannot be opened, the old peak stays.
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace tovaq::bench
