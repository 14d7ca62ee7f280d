#include "console/KeyDispatcher.h"

#include "console/EnterSearch.h"
#include "console/KeyPress.h"
#include "console/ModeKeys.h"
#include "console/TypedCommands.h"
#include "platform/Dialogs.h"
#include "reports/PrintFolderBatch.h"
#include "state/ProgramState.h"
#include "tables/ColumnSort.h"
#include "tables/ColumnStatistics.h"
#include "tables/OneTableCompare.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"
#include "tables/TwoTableCompare.h"

#include <exception>

namespace tovaq {

namespace {

// A key of the query box that works only once an Esc query has run. Each runs
// the operation its frame button runs; swallowed keys are not typed.
struct TableKey {
    char key;
    bool swallowed;
    void (*run)(ProgramState &, Dialogs &);
};

void splitKey(ProgramState &st, Dialogs &dialogs) { devision1(st, dialogs); }

// In the order they are tested. "/" comes after the others, as its own test.
const TableKey TableKeys[] = {
    {'c', true, selectTwoTables},    // two tables, compare columns from the parameter window
    {'?', false, showInstructions},  // the instructions text
    {';', true, selectSubtraction},  // records outside the intersection
    {':', true, selectIntersection}, // the intersection
    {'e', true, selectOneTable},     // one table
    {',', true, showResults},        // results shown
    {'.', true, hideResults},        // results not shown
    {'q', true, splitKey},           // the split
    {'z', false, sortByColumn},      // the sort
    {'p', false, compareP},          // the compares
    {'/', false, statisticsButton},  // the column statistics
};

void tableKeys(KeyPress &press)
{
    for (const TableKey &k : TableKeys) {
        if (!press.in(QueryBox, k.key))
            continue;
        press.block = QStringLiteral("按键“%1”").arg(QLatin1Char(k.key));
        if (k.swallowed)
            press.keyAscii = 0;
        k.run(press.st, press.dialogs);
    }
}

// The fixed chain of tests: the first block a press matches decides whether
// it ends there or goes on to the tests after it.
void runChain(KeyPress &press)
{
    if (press.in(PageBox, KeyEnter)) {
        press.block = QStringLiteral("页数框的回车键");
        printFolderBatch(press.st, press.dialogs);
        return;
    }
    if (press.in(QueryBox, KeyEnter) && typedCommand(press))
        return;
    if (press.in(QueryBox, KeyEsc)) {
        press.block = QStringLiteral("按键“Esc”");
        Command7_Click(press.st, press.dialogs, 0);
    }
    // Esc's own query sets escboo, but no key of this step is Esc.
    if (press.st.escboo)
        tableKeys(press);
    if (press.in(QueryBox, KeyEnter)) {
        press.block = QStringLiteral("查寻框的回车键");
        enterSearch(press);
    }
}

void reportBlockFailure(KeyPress &press, const QString &what)
{
    press.dialogs.message(QStringLiteral(" 请注意：\r\n") + press.block + QStringLiteral("的操作出现错误：") +
                              what + QStringLiteral("\r\n本次操作已经停止，请检查后重试。"),
                          OkOnly | Critical, QStringLiteral("Tovaq"));
}

} // namespace

void Text1_KeyPress(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, int index, int &keyAscii)
{
    KeyPress press{st, dialogs, index, keyAscii, runs, QString()};
    // A block that fails ends the press here; result files are written whole
    // or not at all, so nothing is left half-written.
    try {
        runChain(press);
    } catch (const std::exception &e) {
        reportBlockFailure(press, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportBlockFailure(press, QStringLiteral("未知错误"));
    }
}

} // namespace tovaq
