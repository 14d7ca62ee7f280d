#include "console/CommandSteps.h"
#include "console/KeyPress.h"
#include "console/ReportCommands.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "state/ProgramState.h"
#include "tables/ColumnStatistics.h"
#include "tables/StatisticsWorkbook.h"

#include <utility>

namespace tovaq {

namespace {

// The columns "An label" counts, and where their blocks go in z1.xlsx.
constexpr std::int16_t ModelColumn = 15, TypeColumn = 9;
constexpr std::int16_t FirstRow = 5;

QString combinedTable() { return programFile(QStringLiteral("z1z6型号综合统计.txt")); }

// Both files are needed before anything is changed.
bool filesPresent(KeyPress &press)
{
    for (const QString &path : {combinedTable(), statisticsWorkbookPath()}) {
        if (fileExists(path))
            continue;
        press.st.X = press.dialogs.message(QStringLiteral(" 请注意：\r\n文件不存在：") + path +
                                               QStringLiteral("\r\nAn label 需要此文件，本次命令已停止。"),
                                           OkOnly, ConsoleTitle);
        return false;
    }
    return true;
}

} // namespace

// "An label": the statistics of the z1 records and of the z6 records of the
// combined table side by side in z1.xlsx, merged by type and saved under tr.
// The type blocks (column 1) are the ones the merge compares, so their bounds
// come from the type counts.
void anLabel(KeyPress &press)
{
    ProgramState &st = press.st;
    Dialogs &dialogs = press.dialogs;
    if (!filesPresent(press))
        return;
    queryAndSplit(press, QStringLiteral("z1"));
    if (!excelce(dialogs))
        return;
    std::int16_t row = FirstRow;
    statistics(st, dialogs, ModelColumn, row, 2, 1);
    st.block1row = static_cast<std::int16_t>(st.xlnextrow);
    row = FirstRow;
    statistics(st, dialogs, TypeColumn, row, 1, 2);
    st.block2row = static_cast<std::int16_t>(st.xlnextrow);
    st.block2start = st.xlnextrow;

    std::optional<QString> combined = readWholeFile(combinedTable());
    if (combined && !combined->isEmpty())
        st.ui.wholeView.setText(std::move(*combined));
    queryAndSplit(press, QStringLiteral("z6"));
    statistics(st, dialogs, ModelColumn, st.block1row, 2, 2);
    statistics(st, dialogs, TypeColumn, st.block2row, 1, 3);
    st.block2end = static_cast<std::int16_t>(st.xlnextrow);

    if (excel1(st, dialogs))
        excelsaveas(st, dialogs, st.clock.now().date());
}

} // namespace tovaq
