/*
 * Shared steps of the typed report commands. Each message's answer is stored in st.X. A false or
 * nullopt answer, or a true refusal, tells the caller to end its command before it goes further.
 */
#include "console/CommandSteps.h"

#include "console/KeyPress.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "reports/BatchDriver.h"
#include "reports/ReportRuns.h"
#include "state/ProgramState.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QRegularExpression>

namespace tovaq {

QString P() { return programFolder(); }

double queryAndSplit(KeyPress &press, const QString &query)
{
    const double count = query1(press.st, press.dialogs, query);
    devision1(press.st, press.dialogs);
    return count;
}

void informationMessage(KeyPress &press, const QString &text)
{
    press.st.X = press.dialogs.message(text, OkOnly, ConsoleTitle);
}

bool sourceNotice(KeyPress &press, const QString &first, const QString &second)
{
    press.st.X = press.dialogs.message(first + P() + second, OkCancel, ConsoleTitle);
    // Any answer other than Cancel lets the command go on.
    return press.st.X != AnswerCancel;
}

bool designerLoad(KeyPress &press, const QString &file)
{
    const QString path = P() + u'\\' + file;
    // A file that exists but cannot be read gets the same "不存在" message as a missing one.
    const std::optional<QString> line = fileExists(path) ? readWholeFile(path) : std::nullopt;
    if (!line) {
        press.st.X = press.dialogs.message(path + QStringLiteral("不存在！请退出。"), OkOnly, ConsoleTitle);
        return false;
    }
    designer(press.st);
    // With no Opensesame run set, nothing fills the boxes, yet the load still answers true.
    if (press.runs.Opensesame)
        press.runs.Opensesame(press.st, *line);
    return true;
}

std::optional<std::int16_t> designerKeyColumn(KeyPress &press)
{
    const QString box = designer(press.st).text4().text();
    static const QRegularExpression leading(QStringLiteral("^ *(\\d+)"));
    const QRegularExpressionMatch m = leading.match(box);
    // Only leading blanks and up to three digits count. " 15abc" gives 15, while "1234" and "x"
    // give 0 and reach the message below.
    const int column = m.hasMatch() && m.captured(1).size() <= 3 ? m.captured(1).toInt() : 0;
    if (column >= 1 && column <= SplitColumns)
        return static_cast<std::int16_t>(column);
    press.st.X = press.dialogs.message(
        QStringLiteral(" 请注意：\r\n报表设计器“1”框中的关键字段列数“") + box.trimmed() +
            QStringLiteral("”不是1到99之间的整数，请在报表设计器中更改后重试。"),
        OkOnly, ConsoleTitle);
    return std::nullopt;
}

bool refusedWhileBatchRuns(KeyPress &press)
{
    if (!batchRunning(press.st))
        return false;
    press.st.X = press.dialogs.message(
        QStringLiteral(
            " 温情提示：\r\n报表自动化正在进行中，请在窗口标题显示Complete之后再启动新的报表自动化。"),
        OkOnly, ConsoleTitle);
    return true;
}

bool refusedInTwoTableMode(KeyPress &press)
{
    if (!press.st.comp)
        return false;
    press.st.X = press.dialogs.message(
        QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后再进行报表自动化。"), OkOnly,
        ConsoleTitle);
    return true;
}

} // namespace tovaq
