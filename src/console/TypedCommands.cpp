#include "console/TypedCommands.h"

#include "console/Attendance.h"
#include "console/KeyPress.h"
#include "console/LaterBlocks.h"
#include "state/ProgramState.h"

#include <span>

namespace tovaq {

namespace {

struct TypedCommand {
    const char *text;
    // nullptr: the command's run comes with the report runs; it ends the press.
    void (*run)(KeyPress &);
};

// Run without asking for the output folder, tested first.
const TypedCommand DirectCommands[] = {
    {"An kqtest", attendanceCommand},
    {"An disappear", designerDisappear},
    {"An appear", designerAppear},
    {"An statistic", nullptr},
};

// Run after the output-folder prompt. "An dockwordp" holds "An dockword" and
// runs it; its writer tells the two apart by the whole text.
const TypedCommand ReportCommands[] = {
    {"An order", nullptr},        {"An prices", nullptr},       {"An keptfile", nullptr},
    {"An Excelfile", nullptr},    {"An tomation", nullptr},     {"An Sesame Open", nullptr},
    {"An docket", nullptr},       {"An bendocket", nullptr},    {"An dandocket", nullptr},
    {"An wodben", nullptr},       {"An dockword", nullptr},     {"An testdocket", nullptr},
    {"An testsesame A", nullptr}, {"An testsesame B", nullptr}, {"An label", nullptr},
};

bool runFirstHeld(KeyPress &press, std::span<const TypedCommand> commands)
{
    const QString text = press.st.ui.queryBox().text();
    for (const TypedCommand &c : commands) {
        const QLatin1StringView word(c.text);
        if (!text.contains(word))
            continue;
        press.block = QStringLiteral("命令“") + word + QStringLiteral("”");
        if (c.run)
            c.run(press);
        return true;
    }
    return false;
}

} // namespace

bool typedCommand(KeyPress &press)
{
    if (runFirstHeld(press, DirectCommands))
        return true;
    if (!press.st.ui.queryBox().text().contains(QLatin1StringView("An")))
        return false;
    press.block = QStringLiteral("输出文件夹的设置");
    outputFolderPrompt(press);
    return runFirstHeld(press, ReportCommands);
}

void attendanceCommand(KeyPress &press) { attendanceCheck(press.st, press.dialogs); }

void designerAppear(KeyPress &press) { designer(press.st).setVisible(true); }

void designerDisappear(KeyPress &press) { designer(press.st).setVisible(false); }

} // namespace tovaq
