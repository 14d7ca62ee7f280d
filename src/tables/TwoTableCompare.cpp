/*
 * Compares the SUF and SUG tables by one column each. selectTwoTables and selectSubtraction set
 * comp, xsuf, xsug and subtraction; twoTableCompare then checks that SUF has at least as many rows
 * as SUG and runs the cross or the parallel compare the user picks. The cross compare lists each
 * matching SUF record once in between1.txt, or with subtraction empties the matching records and
 * lists the rest in between.txt. The parallel compare pairs rows of equal index and lists the
 * equal, or unequal, ones in betweenping.txt or betweenping1.txt. A refused compare empties both
 * tables and resets the six compare files.
 */
#include "tables/TwoTableCompare.h"

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "tables/NumberHelpers.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace tovaq {

namespace {

// The most lines one cross compare may list.
constexpr double MaxCrossLines = 1000000;

// The SUF column as the messages show it, written as a whole number.
QString xsufText(const ProgramState &st) { return QString::number(st.xsuf); }

// Empties both tables in rows 0 to pb (records, and cells of columns 0 to 100)
// and resets the six compare files: the end of the guard and of the refused
// parallel compare. A table emptied of all its records has no rows left to
// count, so no later operation reads the emptied rows as records.
void emptyBothTables(ProgramState &st, Dialogs &dialogs)
{
    const qsizetype last = static_cast<qsizetype>(st.pb);
    st.sufrows.clear(0, last);
    st.sugrows.clear(0, last);
    st.SUF.clearCells(0, last, 0, 100);
    st.SUG.clearCells(0, last, 0, 100);
    st.pb = st.lmc = 0;
    // The SUF count is reset only when every SUF record lay in the emptied rows; with pb 10 and
    // lme 25, rows 11 to 25 stay counted.
    if (st.lme <= static_cast<double>(last))
        st.lme = st.pab = 0;
    st.lm = st.lme;
    reportFailure(dialogs, resetCompareFiles());
}

// The SUF records of the matching pairs, as runs of one row's record repeated
// once per matching SUG row.
struct Match {
    qsizetype row;
    // How many SUG rows 0 to lmc hold the same cell, so hitcount grows by every pair, not by every
    // SUF row.
    double pairs;
};

} // namespace

void selectTwoTables(ProgramState &st, Dialogs &dialogs)
{
    ParamWindowModel &boxes = paramWindow(st);
    const std::optional<int> sufColumn = parameterColumn(st, dialogs, 3);
    // Both boxes must pass before comp is set, so a refused box leaves comp, xsuf and xsug as they
    // were.
    if (!sufColumn || !parameterColumn(st, dialogs, 4))
        return;
    st.comp = true;
    st.xsuf = *sufColumn;
    st.xsug = boxes.box(4).text();
    st.X =
        dialogs.message(QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:") + xsufText(st) +
                            QStringLiteral("，\r\n参与比较的suG表的列次为:") + st.xsug + QStringLiteral("。"),
                        OkOnly, QStringLiteral("Tovaq"));
}

void selectSubtraction(ProgramState &st, Dialogs &dialogs)
{
    st.subtraction = true;
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n将要显示的是2个表中 ”不∩“的记录行。"), OkOnly,
                           QStringLiteral("Tovaq "));
}

void twoTableCompare(ProgramState &st, Dialogs &dialogs)
{
    st.X = dialogs.message(
        QStringLiteral(" 温情提示：目前，comp为true!\r\n"
                       "如果要进行单表之内的时间字段的比较，请先将comp设置为FALSE（按键e）。\r\n"
                       "接下来的是:suf与sug之间的比较！"),
        OkOnly | Information, QStringLiteral("Tovaq "));
    // The guard compares the row counts pab and pb, not the last rows lme and lmc the compares
    // walk.
    if (st.pab < st.pb) {
        dialogs.message(QStringLiteral(" 请注意：\r\n    第1个表-SUF表的行数为: ") + numberText(st.pab) +
                            QStringLiteral("   小于第2个表-SUG表的行数：") + numberText(st.pb) +
                            QStringLiteral("\r\n当且仅当SUF表的行数大于等于SUG表的行数时，查寻才有效。\r\n"
                                           "左键单击窗体后（恢复默认设置），请重新查寻。"),
                        OkOnly, QStringLiteral("  Tovaq"));
        st.comp = false;
        emptyBothTables(st, dialogs);
        return;
    }
    const std::optional<int> sufColumn =
        checkedColumn(dialogs, QString::number(st.xsuf), QStringLiteral("SUF表的比较列次"));
    // The SUG column is checked only once the SUF column has passed.
    const std::optional<int> sugColumn =
        sufColumn ? checkedColumn(dialogs, st.xsug, QStringLiteral("SUG表的比较列次")) : std::nullopt;
    if (!sugColumn)
        return;
    st.X = dialogs.message(
        QStringLiteral(
            " 提示：\r\n请选择：是，表示２个表的各一列相互交叉比较，否，表示２个表的各一列的平行对应比较。"
            "\r\n列值可以在弹出的对话框中更改。具体内容请单击“说明”按钮。"),
        YesNo, QStringLiteral("Tovaq"));
    if (st.X == AnswerYes)
        crossCompare(st, dialogs, *sufColumn, *sugColumn);
    else
        parallelCompare(st, dialogs, *sufColumn, *sugColumn);
}

void crossCompare(ProgramState &st, Dialogs &dialogs, int sufColumn, int sugColumn)
{
    // Every SUF row against every SUG row 0 to lmc, through a count of the SUG cells.
    QHash<QStringView, double> sugCells;
    const qsizetype sugLast = static_cast<qsizetype>(st.lmc);
    // The keys are views into SUG's cells, which nothing changes while the hash lives, so they
    // stay valid; empty cells are left out, and empty SUF cells are skipped below, so blanks never
    // match.
    for (qsizetype k = 0; k <= sugLast; ++k) {
        const QStringView cell = st.SUG.cellView(k, sugColumn);
        if (!cell.isEmpty())
            sugCells[cell] += 1;
    }
    std::vector<Match> matches;
    const qsizetype sufLast = static_cast<qsizetype>(st.lme);
    for (qsizetype r = 0; r <= sufLast; ++r) {
        st.rowcursor = static_cast<double>(r);
        const QStringView cell = st.SUF.cellView(r, sufColumn);
        const auto it = cell.isEmpty() ? sugCells.cend() : sugCells.constFind(cell);
        if (it == sugCells.cend())
            continue;
        // With subtraction no match is recorded, so between1.txt gets only its two closing blank
        // lines.
        if (st.subtraction) {
            // The emptied record has no fields left for the reports to read.
            st.sufrows.set(r, QString());
            st.SUF.setRecordFields(r, 0);
        } else {
            st.hitcount += it.value();
            matches.push_back({r, it.value()});
        }
    }

    // The last copy of each record stays; an emptied record is never a duplicate.
    double emptyEntries = 0;
    // Walking the matches backwards keeps each record's last copy in its place: rows 2 "a", 5 "b",
    // 7 "a" give the list "b", "a", and distinct is 2.
    QSet<QString> later;
    QStringList kept;
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        const QString &record = st.sufrows[m->row];
        // A row can still hold a matching cell after its record was emptied; each of its pairs
        // then adds one blank line rather than a record.
        if (record.isEmpty()) {
            emptyEntries += m->pairs;
        } else if (!later.contains(record)) {
            later.insert(record);
            kept.prepend(record);
        }
    }
    const double distinct = static_cast<double>(kept.size()) + emptyEntries;
    // The two closing blank lines count toward the limit, so 999,999 distinct entries are already
    // refused.
    if (distinct + 2 > MaxCrossLines) {
        dialogs.message(
            QStringLiteral(" 请注意：\r\n比较结果的记录行已经超过软件所设定的阀值：1000000条，请重试。"),
            OkOnly, QStringLiteral("Tovaq"));
        return;
    }
    // Blank lines, one for each pair of an emptied record, then the two closing ones.
    for (double i = 0; i < emptyEntries + 2; ++i)
        kept << QString();
    if (reportFailure(dialogs, writeAndShow(QStringLiteral("between1.txt"), kept, st.ui.resultView)))
        return;
    st.ui.countBox().setText(numberText(distinct));

    const QString columns = QStringLiteral("列含有与SUG表的第") + st.xsug;
    if (!st.subtraction) {
        st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n  SUF表中的第") + xsufText(st) + columns +
                                   QStringLiteral("列中字段“∩”的记录 。 "),
                               OkOnly, QStringLiteral("  Tovaq查寻 "));
    } else {
        QStringList rest;
        for (qsizetype r = 0; r <= sufLast; ++r)
            if (!st.sufrows[r].isEmpty())
                rest << st.sufrows[r];
        // Here hitcount becomes the number of SUF records left, and the count box shows one less,
        // never below 0.
        st.hitcount = static_cast<double>(rest.size());
        if (reportFailure(dialogs, writeAndShow(QStringLiteral("between.txt"), rest, st.ui.resultView)))
            return;
        dialogs.message(QStringLiteral(" 温情提示：\r\n  SUF表中的第") + xsufText(st) + columns +
                            QStringLiteral("列中字段不“∩”的记录 。 "),
                        OkOnly, QStringLiteral("  Tovaq "));
        st.ui.countBox().setText(numberText(st.hitcount > 0 ? st.hitcount - 1 : 0));
    }
    // Both modes end the view's text with one more CR LF after what the files hold.
    st.ui.resultView.setText(st.ui.resultView.text() + QStringLiteral("\r\n"));
}

void parallelCompare(ProgramState &st, Dialogs &dialogs, int sufColumn, int sugColumn)
{
    // Subtraction has no parallel form: the flag and comp are cleared and both tables emptied.
    if (st.subtraction) {
        st.subtraction = false;
        st.comp = false;
        dialogs.message(
            QStringLiteral(
                " 请注意：\r\n 平行对应的比较操作步骤出现错误，请左键单击窗体后（恢复默认设置），重试！ "),
            OkOnly, QStringLiteral("  Tovaq"));
        emptyBothTables(st, dialogs);
        return;
    }
    // Only the rows both tables share are compared: rows past the smaller of lme and lmc are
    // passed over.
    const qsizetype last = static_cast<qsizetype>(std::min(st.lme, st.lmc));
    const double offered = min2to1(st.pab, st.pb);
    const QString choose = QStringLiteral("\r\n请选择：是，代表输出相等的记录，否，代表输出不相等的记录。");
    int answer;
    if (st.pab == st.pb)
        answer = dialogs.message(QStringLiteral(" 提示：\r\n  SUF表中的第") + xsufText(st) +
                                     QStringLiteral("列与SUG表的第") + st.xsug +
                                     QStringLiteral("列中字段一一对应比较 。 ") + choose,
                                 YesNo, QStringLiteral("  Tovaq"));
    else
        answer = dialogs.message(QStringLiteral(" 请注意：\r\n   SUF表的行数:") + numberText(st.pab) +
                                     QStringLiteral("   与SUG表的行数：") + numberText(st.pb) +
                                     QStringLiteral(" 不相等，因此有效查寻行数只有 :") + numberText(offered) +
                                     choose,
                                 YesNo, QStringLiteral("  Tovaq "));
    const bool equal = answer == AnswerYes;
    const QString mark = equal ? QStringLiteral("＝\t") : QStringLiteral("≠\t");
    QStringList lines;
    for (qsizetype r = 0; r <= last; ++r) {
        const QStringView sug = st.SUG.cellView(r, sugColumn);
        const QStringView suf = st.SUF.cellView(r, sufColumn);
        // An empty cell on either side skips the row in both modes, so two empty cells never count
        // as equal.
        if (sug.isEmpty() || suf.isEmpty() || (sug == suf) != equal)
            continue;
        // Each line is the SUG cell, the mark "＝" or "≠" with a TAB, then the whole SUF record;
        // cell "x" and record "x|y" give "x＝\tx|y".
        lines << sug.toString() + mark + st.sufrows[r];
    }
    // The count is shown before the file is written, so it stands even when the write fails.
    st.ui.countBox().setText(QString::number(lines.size()));
    reportFailure(dialogs, writeAndShow(equal ? QStringLiteral("betweenping.txt")
                                                  : QStringLiteral("betweenping1.txt"),
                                            lines, st.ui.resultView));
}

} // namespace tovaq
