#include "console/TypedCommands.h"

#include "console/Attendance.h"
#include "console/CommandSteps.h"
#include "console/KeyPress.h"
#include "console/OutputFolder.h"
#include "console/ReportCommands.h"
#include "state/ProgramState.h"

#include <span>

namespace tovaq {

namespace {

struct TypedCommand {
    const char *text;
    void (*run)(KeyPress &);
    // Checked before the output-folder prompt: a refused command asks nothing
    // and changes nothing.
    bool (*refused)(KeyPress &) = nullptr;
};

// Run without asking for the output folder, tested first.
const TypedCommand DirectCommands[] = {
    {"An kqtest", attendanceCommand},
    {"An disappear", designerDisappear},
    {"An appear", designerAppear},
    {"An statistic", anStatistic},
};

// A batch command waits for no running batch and needs the single table.
bool batchRefused(KeyPress &press) { return refusedWhileBatchRuns(press) || refusedInTwoTableMode(press); }

// Run after the output-folder prompt. "An dockwordp" holds "An dockword" and
// runs it; its writer tells the two apart by the whole text.
const TypedCommand ReportCommands[] = {
    {"An order", anOrder},
    {"An prices", anPrices},
    {"An keptfile", anKeptfile},
    {"An Excelfile", anExcelfile, batchRefused},
    {"An tomation", anTomation, batchRefused},
    {"An Sesame Open", anSesameOpen},
    {"An docket", anDocket, batchRefused},
    {"An bendocket", anBendocket, batchRefused},
    {"An dandocket", anDandocket, batchRefused},
    {"An wodben", anWodben},
    {"An dockword", anDockword, batchRefused},
    {"An testdocket", anTestdocket, batchRefused},
    {"An testsesame A", anTestsesameA, batchRefused},
    {"An testsesame B", anTestsesameB, batchRefused},
    {"An label", anLabel, refusedInTwoTableMode},
};

// The first command of the list whose text the query box holds.
const TypedCommand *firstHeld(KeyPress &press, std::span<const TypedCommand> commands)
{
    const QString text = press.st.ui.queryBox().text();
    for (const TypedCommand &c : commands)
        if (text.contains(QLatin1StringView(c.text)))
            return &c;
    return nullptr;
}

void run(KeyPress &press, const TypedCommand &c)
{
    press.block = QStringLiteral("命令“") + QLatin1StringView(c.text) + QStringLiteral("”");
    c.run(press);
}

} // namespace

bool typedCommand(KeyPress &press)
{
    if (const TypedCommand *c = firstHeld(press, DirectCommands)) {
        run(press, *c);
        return true;
    }
    // A text with "An" but no command word is searched for, and no folder is made for it.
    const TypedCommand *c = firstHeld(press, ReportCommands);
    if (!c)
        return false;
    if (c->refused && c->refused(press))
        return true;
    press.block = QStringLiteral("输出文件夹的设置");
    if (outputFolderPrompt(press))
        run(press, *c);
    return true;
}

void attendanceCommand(KeyPress &press) { attendanceCheck(press.st, press.dialogs); }

void designerAppear(KeyPress &press) { designer(press.st).setVisible(true); }

void designerDisappear(KeyPress &press) { designer(press.st).setVisible(false); }

} // namespace tovaq
