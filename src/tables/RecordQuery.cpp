#include "tables/RecordQuery.h"

#include "platform/Dialogs.h"
#include "platform/Finder.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "state/ProgramState.h"
#include "tables/ResultFiles.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweenp.txt");

// The raw lines of a query in hit order, as spans of the searched text, with
// the number of hits. A line that holds several hits is cut once: its earlier
// copies are emptied as the duplicates they are, so a long line with many hits
// costs no more than once.
struct Hits {
    std::vector<TextSpanArray::Span> lines;
    double count = 0;
    double duplicates = 0;
    bool overflow = false;
};

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Where the line after a line-break character at p starts: a line ends at CR LF,
// at a lone CR or at a lone LF.
qsizetype startAfterBreak(const QString &t, qsizetype p)
{
    return t[p] == u'\r' && p + 1 < t.size() && t[p + 1] == u'\n' ? p + 2 : p + 1;
}

// The first line end at or after i: a CR, or an LF that no CR precedes; -1 if none.
qsizetype lineEndFrom(const QString &t, qsizetype i)
{
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] == u'\r' || (t[k] == u'\n' && (k == 0 || t[k - 1] != u'\r')))
            return k;
    return -1;
}

// Every position where q (lower-cased) occurs in the lower-cased t
// (overlapping ones included) and the line holding it: from after the line end
// before the hit to the next line end, or to the end of the text. Each unit of
// t is lower-cased as it is compared, so no lower-cased copy of t is made.
Hits scan(const QString &t, const QString &q)
{
    Hits hits;
    if (q.isEmpty())
        return hits;
    const Finder matcher(q, Compare::LowerCased);
    qsizetype lastBreak = -1; // last line-break character before `scanned`
    qsizetype scanned = 0;
    qsizetype nextEnd = -1; // first line end at or after the current hit (-2: none)
    qsizetype lineStart = -1, lineEnd = -1;
    for (qsizetype i = matcher.next(t, 0); i >= 0; i = matcher.next(t, i + 1)) {
        hits.count += 1;
        // The last line break before the hit: looked for back from the hit,
        // only as far as the previous hit's place.
        for (qsizetype k = i - 1; k >= scanned; --k)
            if (isLineBreak(t[k])) {
                lastBreak = k;
                break;
            }
        scanned = std::max(scanned, i);
        if (nextEnd != -2 && nextEnd < i)
            nextEnd = lineEndFrom(t, i);
        if (nextEnd == -1)
            nextEnd = -2;
        if (static_cast<qsizetype>(hits.lines.size()) >= MaxRawLines) {
            hits.overflow = true;
            return hits;
        }
        const qsizetype start = lastBreak < 0 ? 0 : startAfterBreak(t, lastBreak);
        const qsizetype end = nextEnd == -2 ? t.size() : nextEnd;
        if (start == lineStart && end == lineEnd && hits.lines.back().length > 0) {
            hits.lines.push_back(hits.lines.back());
            hits.lines[hits.lines.size() - 2].length = 0;
            hits.duplicates += 1;
            continue;
        }
        lineStart = start;
        lineEnd = end;
        hits.lines.push_back({start, std::max<qsizetype>(end - start, 0)});
    }
    return hits;
}

QStringView lineOf(const QString &t, const TextSpanArray::Span &s) { return QStringView(t).sliced(s.start, s.length); }

// A record: the line lower-cased between two tabs, made in one allocation.
QString recordOf(QStringView line)
{
    QString record(line.size() + 2, Qt::Uninitialized);
    QChar *to = record.data();
    to[0] = u'\t';
    const char16_t *lower = lowerUnits();
    for (qsizetype i = 0; i < line.size(); ++i)
        to[i + 1] = QChar(lower[line[i].unicode()]);
    to[line.size() + 1] = u'\t';
    return record;
}

// The records of the non-empty lines, in order, each distinct record kept at
// its last occurrence: an earlier equal one is left empty and counted.
std::vector<QString> distinctRecords(const QString &t, const std::vector<TextSpanArray::Span> &lines,
                                     double &duplicates)
{
    std::vector<QString> records;
    records.reserve(lines.size());
    for (const TextSpanArray::Span &l : lines)
        records.push_back(l.length > 0 ? recordOf(lineOf(t, l)) : QString());
    QSet<QStringView> later;
    later.reserve(static_cast<qsizetype>(records.size()));
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->isEmpty())
            continue;
        if (later.contains(*it)) {
            *it = QString();
            duplicates += 1;
        } else {
            later.insert(*it);
        }
    }
    return records;
}

bool optionSelected(const ProgramState &st)
{
    return st.ui.option1.value() || st.ui.option2.value() || st.ui.option3.value();
}

// Runs the query up to its row counts and count box. nullopt when a limit
// stopped it (the message has been shown and no table or count changed).
std::optional<double> runQuery(ProgramState &st, Dialogs &dialogs, const QString &qqrs)
{
    st.ui.resultView.setText(QStringLiteral("\r\n"));
    if (reportFailure(dialogs, resetResultFile(ResultName)))
        return std::nullopt;
    if (optionSelected(st))
        return 0.0;
    if (st.ui.queryBox().text().isEmpty()) {
        st.X = dialogs.message(QStringLiteral("查寻条件为空"), OkOnly, QStringLiteral("Tovaq"));
        return 0.0;
    }

    // The lines are found and lower-cased in place: the records hold them lower-cased.
    const QString text = st.ui.wholeView.text();
    Hits hits = scan(text, lcase(trimLeftBlanks(qqrs)));
    // A hit shows the result view, also when a limit then stops the query.
    if (hits.count > 0) {
        st.ui.text1[0]->setVisible(false);
        st.ui.showView(3);
    }
    if (hits.overflow) {
        dialogs.message(
            QStringLiteral(
                "目前，含有查寻字符串的数据行已经超过软件所设定的阀值：1000000行，请缩小查寻范围后重试。"),
            OkOnly, QString());
        return std::nullopt;
    }
    double duplicates = hits.duplicates;
    std::vector<QString> found = distinctRecords(text, hits.lines, duplicates);
    qsizetype n = 0;
    qsizetype chars = 4;
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].isEmpty())
            hits.lines[i].length = 0;
        else
            ++n, chars += found[i].size() + 2;
    }
    if (n > MaxRecords) {
        dialogs.message(QStringLiteral("目前，记录行已经超过软件所设定的阀值：300000条，请重试。"), OkOnly,
                        QString());
        return std::nullopt;
    }

    st.nna = hits.count;
    TextArray &records = st.comp ? st.sugrows : st.sufrows;
    // The records go to betweenp.txt, or with printboo false straight to the
    // view; with disp false nowhere, the file left empty.
    const bool toFile = st.printboo && st.disp;
    ResultWriter out(ResultName, toFile);
    QString shown;
    const auto list = [&](qsizetype row) {
        if (toFile)
            out.line(records[row]);
        else if (st.disp)
            shown += records[row] + QStringLiteral("\r\n");
    };
    if (toFile)
        out.reserveKept(chars);
    qsizetype x = 0;
    for (QString &record : found) {
        if (record.isEmpty())
            continue;
        records.set(x, std::move(record));
        list(x);
        ++x;
    }
    found = {};
    records.set(x, QStringLiteral("\t\t"));
    list(x);

    // The raw lines stay in rowhits, duplicates emptied, as the query left them.
    st.rowhits.clear(0, 700000);
    st.rowhits.assign(text, hits.lines, true);
    hits.lines = {};

    if (!reportFailure(dialogs, out.finish())) {
        if (toFile)
            out.showIn(st.ui.resultView);
        else if (st.disp)
            st.ui.resultView.setText(st.ui.resultView.text() + shown);
    }
    const double count = static_cast<double>(n);
    if (st.comp) {
        st.pb = st.lmc = count;
    } else {
        st.lme = st.pab = st.lm = count;
    }
    st.ui.countBox().setText(numberText(st.nna - duplicates));
    return count;
}

} // namespace

double query1(ProgramState &st, Dialogs &dialogs, const QString &qqrs)
{
    const std::optional<double> n = runQuery(st, dialogs, qqrs);
    if (!n)
        return 0;
    st.escboo = true;
    showParamWindow(st);
    return *n;
}

void Command7_Click(ProgramState &st, Dialogs &dialogs, int)
{
    const QString query = st.ui.queryBox().text();
    if (!runQuery(st, dialogs, query))
        return;
    st.escboo = true;
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                           OkOnly, QStringLiteral("Tovaq "));
    showParamWindow(st);
}

} // namespace tovaq
