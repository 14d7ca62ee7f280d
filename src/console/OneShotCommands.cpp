/*
 * Runs the one-shot report commands inside the key press that found them. Each repair-sheet
 * command selects and splits its records by a fixed query, notes the run start and then calls its
 * report run from press.runs. An Sesame Open first needs a usable key in the key list and the
 * settings of automation2.bin, and it queries by the designer's text. An wodben stops when its
 * source notice is declined and keeps its split rows in docketrows.
 */
#include "console/CommandSteps.h"
#include "console/KeyPress.h"
#include "console/ReportCommands.h"
#include "platform/Dialogs.h"
#include "reports/BatchDriver.h"
#include "reports/ReportRuns.h"
#include "state/ProgramState.h"

namespace tovaq {

namespace {

// An empty run is skipped, so a command whose report is not set only does its selection.
void run(KeyPress &press, const ReportRun &r)
{
    if (r)
        r(press.st, press.dialogs);
}

// The repair-sheet runs: their records selected and split, then the run.
void repairRun(KeyPress &press, const QString &query, const ReportRun &r)
{
    ProgramState &st = press.st;
    runCaption(st);
    // The start time is taken before the selection, so it covers the query and split as well.
    st.runstart = st.clock.now();
    st.designrows = queryAndSplit(press, query);
    run(press, r);
}

// The fill of "An Sesame Open" takes its workbooks by the key in hand.
bool keyInHand(KeyPress &press)
{
    const ProgramState &st = press.st;
    // The cursor must lie in 0 to statlistcount - 1 and its entry must hold text; otherwise the
    // user is told to build the list and nothing runs.
    if (st.batchcursor >= 0 && st.batchcursor < st.statlistcount &&
        !st.statlist.at(static_cast<qsizetype>(st.batchcursor)).isEmpty())
        return true;
    press.st.X = press.dialogs.message(
        QStringLiteral(
            " 温情提示：\r\nAn Sesame Open 按照当前关键字列表中的关键字更新，但现在没有可用的关键字。"
            "请先用An testsesame A 或 An testsesame B 建立关键字列表后重试。"),
        OkOnly, ConsoleTitle);
    return false;
}

} // namespace

void anOrder(KeyPress &press) { repairRun(press, QStringLiteral("4900"), press.runs.excelbijiaok); }

void anPrices(KeyPress &press) { repairRun(press, QStringLiteral("200"), press.runs.excelbijiaop); }

void anKeptfile(KeyPress &press)
{
    informationMessage(press, QStringLiteral("它可以通过打开所有文件，是否包含有源数据表中某列的数组元素，"
                                             "相当于在某个文件夹中同时建立了多个搜索条件！"));
    // Every hit of a line end: the distinct lines that end with a line break.
    repairRun(press, QStringLiteral("\r"), press.runs.excelbijiaop88);
}

void anSesameOpen(KeyPress &press)
{
    if (!keyInHand(press))
        return;
    informationMessage(
        press,
        QStringLiteral("An Sesame Open 可以读取保存在") + P() +
            QStringLiteral("\\automation2.bin的参数信息，通过依次打开多个或者单个excel文件，批量更新！"));
    if (!designerLoad(press, QStringLiteral("automation2.bin")))
        return;
    ProgramState &st = press.st;
    runCaption(st);
    st.designrows = queryAndSplit(press, designer(st).text3().text());
    run(press, press.runs.excelbijiaopt);
}

void anWodben(KeyPress &press)
{
    if (!sourceNotice(press,
                      QStringLiteral("欢迎使用word自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                                     "并将其更名为3158.txt，并保存在此安装目录下"),
                      QString()))
        return;
    ProgramState &st = press.st;
    st.docketrows = queryAndSplit(press, QStringLiteral("自制品"));
    run(press, press.runs.excecopy7);
    st.ui.caption.setText(QStringLiteral("Tovaq "));
}

} // namespace tovaq
