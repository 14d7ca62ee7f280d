/*
 * Runs the single-table operations of the compare button. compareP clears the result view, resets
 * the compare files and hitcount, then passes two-table mode to twoTableCompare or asks whether to
 * compare dates or to search inside a field. Both runs read their parameters from the parameter
 * window and stop at the first refused box. Each loops over SUF rows 0 to lm and lists a matching
 * row with its record from sufrows. infieldSearch writes between5.txt; dateComparison writes
 * between3.txt and adds each listed row to hitcount.
 */
#include "tables/OneTableCompare.h"

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "tables/NumberHelpers.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"
#include "tables/TwoTableCompare.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace tovaq {

namespace {

const QString Title = QStringLiteral("Tovaq查寻 ");

// A normalised date text (year-month-day) as a calendar date.
std::optional<QDate> calendarDate(const QString &text)
{
    // Needs a four-digit year, then a one- or two-digit month and day; a dsx result with another
    // year form fails here, and the row counts as a non-date.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Values outside the calendar, such as month 13 or day 31 in a 30-day month, give an invalid
    // QDate and so nullopt.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The cell's text before its first blank.
QString beforeBlank(const QString &cell)
{
    // Drops any time part, because text after the first space is not passed to dsx.
    const qsizetype blank = cell.indexOf(u' ');
    return blank < 0 ? cell : cell.left(blank);
}

// The rows skipped because a date cell holds no calendar date, reported once after the run.
struct NonDates {
    qsizetype count = 0;
    double firstRow = 0;
    QString firstText; // the cell as it stands in the table

    void note(double row, const QString &cell)
    {
        // Only the first skipped row is kept for the message; later ones just raise count.
        if (count++ == 0) {
            firstRow = row;
            firstText = cell;
        }
    }
    void report(Dialogs &dialogs) const
    {
        if (count == 0)
            return;
        dialogs.message(
            QStringLiteral(" 请注意：\r\n共有 ") + QString::number(count) +
                QStringLiteral(" 行的时间格式字段不是有效的日期，这些行没有参与比较。\r\n第一个是第 ") +
                numberText(firstRow) + QStringLiteral("   行，dan为:") + firstText + QStringLiteral("  。"),
            OkOnly, QString());
    }
};

bool oneTableQuestion(Dialogs &dialogs)
{
    return dialogs.message(
               QStringLiteral("温情提示：\r\n是进行单表之间时间字段比较还是进行单表字段内的查寻？ \r\n"
                              "是，表示比较时间字段，否，表示字段内的查寻。\r\n"),
               YesNo, Title) == AnswerYes;
}

} // namespace

void compareP(ProgramState &st, Dialogs &dialogs)
{
    st.ui.resultView.setText(QString());
    // A reset failure is reported and ends the run before hitcount or the mode choice is reached.
    if (reportFailure(dialogs, resetCompareFiles()))
        return;
    st.hitcount = 0;
    if (st.comp) {
        twoTableCompare(st, dialogs);
        return;
    }
    if (oneTableQuestion(dialogs))
        dateComparison(st, dialogs);
    else
        infieldSearch(st, dialogs);
}

void infieldSearch(ProgramState &st, Dialogs &dialogs)
{
    const QString search = lcase(trimLeftBlanks(st.ui.queryBox().text()));
    const std::optional<int> column = parameterColumn(st, dialogs, 0);
    if (!column)
        return;
    const std::optional<PiecePositions> piece = parameterPiece(st, dialogs);
    if (!piece)
        return;
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n参与字段内查寻的suF表的列次为:") +
                               QString::number(*column) + QStringLiteral("。"),
                           OkOnly, Title);
    QStringList lines;
    const qsizetype last = static_cast<qsizetype>(st.lm);
    for (qsizetype r = 0; r <= last; ++r) {
        const QString cell = lcase(trimLeftBlanks(st.SUF.cell(r, *column)));
        // An empty query matches every row whose trimmed cell is not empty; otherwise the
        // lower-cased cell must contain the lower-cased query.
        const bool found = search.isEmpty() ? !cell.isEmpty() : cell.contains(search);
        if (!found)
            continue;
        // These are set only on a hit, so both keep their earlier values when no row matches.
        st.infieldstart = paramWindow(st).box(1).text();
        st.infieldend = piece->last;
        // The piece comes from the lower-cased cell; with first 3 and last 5 it is 3 characters,
        // and with last equal to first - 1 it is empty.
        lines << st.sufrows[r] + u'\t' + mid(cell, piece->first, piece->last - piece->first + 1);
    }
    if (reportFailure(dialogs, writeAndShow(QStringLiteral("between5.txt"), lines, st.ui.resultView)))
        return;
    st.ui.countBox().setText(QString::number(lines.size()));
}

void dateComparison(ProgramState &st, Dialogs &dialogs)
{
    ParamWindowModel &boxes = paramWindow(st);
    const std::optional<int> a = parameterColumn(st, dialogs, 0);
    // Each box is read only if the one before it passed, so at most one refusal message appears.
    const std::optional<int> b = a ? parameterColumn(st, dialogs, 1) : std::nullopt;
    const std::optional<double> interval = b ? parameterNumber(st, dialogs, 2) : std::nullopt;
    if (!interval)
        return;
    st.X = dialogs.message(
        QStringLiteral("温情提示：\r\n参与时间格式比较的suF表的列次A为:") + boxes.box(0).text() +
            QStringLiteral("， \r\n参与时间格式比较的suF表的列次B为:") + boxes.box(1).text() +
            QStringLiteral("，\r\n时间格式比较的时间间隔为:") + numberText(*interval) + QStringLiteral("。"),
        OkOnly, Title);
    QStringList lines;
    bool earlierSeen = false;
    bool stopped = false;
    NonDates nonDates;
    const qsizetype last = static_cast<qsizetype>(st.lm);
    for (qsizetype r = 0; r <= last && !stopped; ++r) {
        st.rowcursor = static_cast<double>(r);
        QString cellA = st.SUF.cell(r, *a);
        QString cellB = st.SUF.cell(r, *b);
        if (cellA.isEmpty() || cellB.isEmpty())
            continue;
        // The cells keep their text; only the comparison uses the cut, normalised dates.
        cellA = beforeBlank(cellA);
        cellB = beforeBlank(cellB);
        // dsx names dsxrow in its length message, so it is set before either call.
        st.dsxrow = static_cast<double>(r);
        const QString dateA = dsx(st, dialogs, cellA);
        const QString dateB = dsx(st, dialogs, cellB);
        // dsx has already shown its message, so the run stops at this row.
        if (dateA == QStringLiteral("error") || dateB == QStringLiteral("error")) {
            stopped = true;
            break;
        }
        const std::optional<QDate> da = calendarDate(dateA);
        const std::optional<QDate> db = calendarDate(dateB);
        if (!da || !db) {
            // The recorded cell is column B's when A parsed and A's otherwise, taken uncut from
            // the table.
            nonDates.note(st.dsxrow, st.SUF.cell(r, da ? *b : *a));
            continue;
        }
        // daysTo is signed: A on day 10 and B on day 3 give -7, which is flagged as earlier and
        // compared as 7.
        qint64 distance = da->daysTo(*db);
        if (distance < 0) {
            earlierSeen = true;
            distance = -distance;
        }
        // The test is strictly greater: with interval 7, a distance of 7 is not listed.
        if (static_cast<double>(distance) > *interval) {
            st.hitcount += 1;
            lines << st.sufrows[r] + QStringLiteral("        ") + QString::number(distance);
        }
    }
    if (stopped) {
        // Lines written for earlier rows stay in the file and are not shown.
        reportFailure(dialogs, writeResultLines(QStringLiteral("between3.txt"), lines));
        return;
    }
    // On a write failure, the count box, the earlier-date note and the non-date report are all
    // skipped.
    if (reportFailure(dialogs, writeAndShow(QStringLiteral("between3.txt"), lines, st.ui.resultView)))
        return;
    st.ui.countBox().setText(numberText(st.hitcount));
    if (earlierSeen)
        dialogs.message(QStringLiteral("温情提示：后面的时间比前面的时间早！"), OkOnly | Information,
                        QStringLiteral("Tovaq"));
    nonDates.report(dialogs);
}

} // namespace tovaq
