/*
 * Typed report commands that prepare a batch run and start its timer. Each command fills in a
 * BatchCommand, and runBatchCommand performs that command's steps in a fixed order. The order is:
 * folder unlock, information message, source notice, designer load and key column, query and
 * split, column statistics, key-list and template checks, then startBatch with the command's timer
 * number. A step that answers false returns at once, so the timer is started only when every step
 * passed. anExcelfile goes its own way: it runs the designer's Text3 query in lower case and
 * enables its timer directly, without these checks.
 */
#include "console/CommandSteps.h"
#include "console/KeyPress.h"
#include "console/ReportCommands.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "state/ProgramState.h"
#include "tables/ColumnStatistics.h"

namespace tovaq {

namespace {

// A source notice: its text before and after the program folder; no first
// part means no notice.
struct Notice {
    QString first;
    QString second;
};

// What a batch command does before it starts its timer, in this order.
struct BatchCommand {
    // The number handed to startBatch; anTestsesameA and anTestsesameB share 7, and anBendocket
    // and anDandocket differ only in it and their source file.
    int timer;
    QString information{};      // information message
    Notice notice{};            // source notice; Cancel ends the command
    QString designerFile{};     // designer load; the designer's Text3 is the query
    QString query{};            // else this fixed query
    std::int16_t keyColumn = 0; // 0: the designer's key column
    QString templateFile{};     // must exist before the timer starts
    bool unlocksFolder = false; // the folder choice of an earlier run is dropped
};

// %1 is filled with the source file name by excelNotice.
const QString ExcelWelcome = QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表."
                                            "txt文件，并将其更名为%1，并保存在此安装目录下");
const QString WordWelcome = QStringLiteral("欢迎使用word自动化报表，首先请确认是否已经打开源数据报表."
                                           "txt文件，并将其更名为3158.txt，并保存在此安装目录下");
const QString WithRam =
    QStringLiteral("在此目录下，还应有包含RAM返修单号的，更名为3137.txt的辅助数据表文件。");

// The filled-in welcome becomes the text before the program folder, and `second` the text after
// it.
Notice excelNotice(const QString &file, const QString &second) { return {ExcelWelcome.arg(file), second}; }

Notice designerNotice() { return excelNotice(QStringLiteral("3159.txt"), QStringLiteral("。")); }

QString testsesameInformation(QChar which, const QString &file)
{
    // %1 is the letter, %2 the parameter file and %3 the program folder. arg(file, P()) fills %2
    // and %3 in one call, so a folder path containing "%1" is not substituted again.
    return QStringLiteral(
               "An testsesame %1可以读取保存在%3\\%2的参数信息，按照%3/designer%1.xlsx设计模板，报表自动化！")
        .arg(which)
        .arg(file, P());
}

bool templatePresent(KeyPress &press, const QString &name)
{
    // An empty name counts as present, so commands without a template pass this check. The
    // message's answer is kept in st.X like every other console message.
    const QString path = P() + u'\\' + name;
    if (name.isEmpty() || fileExists(path))
        return true;
    press.st.X = press.dialogs.message(
        path + QStringLiteral("文件不存在，请先将需要设计的EXCEL 样本文件复制到安装目录下，并更名为") + name,
        OkOnly, ConsoleTitle);
    return false;
}

// The key list must leave its last slot empty, which ends the batch.
bool keyListFits(KeyPress &press)
{
    // Keeping the count below KeySlots leaves at least one slot empty, which is why the message
    // names KeySlots - 1 as the limit.
    if (press.st.statlistcount < KeySlots)
        return true;
    press.st.X = press.dialogs.message(
        QStringLiteral(" 请注意：\r\n关键字段共有%1个不同的值，超过了报表自动化的上限%2个，"
                       "请缩小查询范围后重试。")
            .arg(static_cast<qint64>(press.st.statlistcount))
            .arg(KeySlots - 1),
        OkOnly, ConsoleTitle);
    return false;
}

void runBatchCommand(KeyPress &press, const BatchCommand &c)
{
    ProgramState &st = press.st;
    // Cleared first, so even a command cancelled at its notice has already dropped the earlier
    // folder choice.
    if (c.unlocksFolder)
        st.folderlocked = 0;
    if (!c.information.isEmpty())
        informationMessage(press, c.information);
    // Cancel returns here, before the designer load or any query changes the state.
    if (!c.notice.first.isEmpty() && !sourceNotice(press, c.notice.first, c.notice.second))
        return;
    std::int16_t keyColumn = c.keyColumn;
    // A designer file replaces both the fixed query and the fixed key column. The key column is
    // read after the load so it comes from the loaded "1" box.
    if (!c.designerFile.isEmpty()) {
        if (!designerLoad(press, c.designerFile))
            return;
        const std::optional<std::int16_t> fromDesigner = designerKeyColumn(press);
        if (!fromDesigner)
            return;
        keyColumn = *fromDesigner;
    }
    // The count is not kept: each tick counts its own key's records.
    queryAndSplit(press, c.designerFile.isEmpty() ? c.query : designer(st).text3().text());
    // Runs the column statistics on the key column; keyListFits then reads st.statlistcount.
    statistitt(st, press.dialogs, keyColumn);
    // The checks short-circuit: a template is looked for only when the key list fits, so at most
    // one of the two messages appears.
    if (!keyListFits(press) || !templatePresent(press, c.templateFile))
        return;
    startBatch(st, c.timer);
}

} // namespace

// Reads 3139.txt, queries "4900", keys on column 3 and starts timer 3.
void anDocket(KeyPress &press)
{
    runBatchCommand(press,
                    {.timer = 3,
                     .notice = excelNotice(
                         QStringLiteral("3139.txt"),
                         QStringLiteral("在此目录下，还应有，更名为3137.txt，3138.txt的辅助数据表文件。")),
                     .query = QStringLiteral("4900"),
                     .keyColumn = 3});
}

void anBendocket(KeyPress &press)
{
    runBatchCommand(press, {.timer = 6,
                            .notice = excelNotice(QStringLiteral("3138.txt"), WithRam),
                            .query = QStringLiteral("自制品"),
                            .keyColumn = 15});
}

void anDandocket(KeyPress &press)
{
    runBatchCommand(press, {.timer = 10,
                            .notice = excelNotice(QStringLiteral("3160.txt"), WithRam),
                            .query = QStringLiteral("自制品"),
                            .keyColumn = 15});
}

void anDockword(KeyPress &press)
{
    runBatchCommand(press, {.timer = 5,
                            .notice = {WordWelcome, QString()},
                            .query = QStringLiteral("不可修复"),
                            .keyColumn = 15});
}

void anTestdocket(KeyPress &press)
{
    // Shows no message first and needs no template; its query and key column both come from
    // automation.bin.
    runBatchCommand(press, {.timer = 4, .designerFile = QStringLiteral("automation.bin")});
}

void anTestsesameA(KeyPress &press)
{
    runBatchCommand(press, {.timer = 7,
                            .information = testsesameInformation(u'A', QStringLiteral("automation.bin")),
                            .notice = designerNotice(),
                            .designerFile = QStringLiteral("automation.bin"),
                            .templateFile = QStringLiteral("designerA.xlsx")});
}

void anTestsesameB(KeyPress &press)
{
    runBatchCommand(press, {.timer = 7,
                            .information = testsesameInformation(u'B', QStringLiteral("automation2.bin")),
                            .notice = designerNotice(),
                            .designerFile = QStringLiteral("automation2.bin"),
                            .templateFile = QStringLiteral("designerB.xlsx")});
}

void anTomation(KeyPress &press)
{
    // The only command here that unlocks the folder choice.
    runBatchCommand(
        press, {.timer = 8,
                .information = QStringLiteral("An tomation 可以读取保存在") + P() +
                               QStringLiteral("\\automation3.bin的参数信息，通过依次打开多个或单个excel文件，"
                                              "实时对照更新，完善测试报表分析设计。"),
                .notice = excelNotice(QStringLiteral("3160.txt"), QStringLiteral("在此目录下.")),
                .designerFile = QStringLiteral("automation3.bin"),
                .unlocksFolder = true});
}

void anExcelfile(KeyPress &press)
{
    ProgramState &st = press.st;
    informationMessage(
        press,
        QStringLiteral(
            "它可以通过打开多个excel文档｛如：每个学生的成绩单，每人一张表格｝，通过打开提取EXCELB表（行，列"
            "）"
            "｛如：学号｝；然后在SUF表｛如：学校考试总表｝中查询到该数据行，｛如：该学号对应的考试成绩｝,"
            "然后将各科成绩转移到EXCEL（其他行，其他列）中。注意：其中报表设计器左下角的“1”框中的数值为EXCEL "
            "表中最大的行数值，当设置为 1 "
            "时，代表每个EXCEL表中有且仅有1个元素与SUF表互动，左上角为筛选数据。"));
    runCaption(st);
    // The query's count becomes designrows, which differs from the batch commands above, where the
    // count is discarded.
    st.designrows = queryAndSplit(press, lcase(designer(st).text3().text()));
    // The item counter is reset before the timer is enabled so the run starts at its first item.
    st.batchitem = 0;
    st.ui.batchTimer(ExcelfileTimer).setEnabled(true);
}

} // namespace tovaq
