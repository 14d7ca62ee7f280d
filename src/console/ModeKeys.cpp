#include "console/ModeKeys.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "state/ProgramState.h"

#include <utility>

namespace tovaq {

namespace {

// Sets one mode flag and tells the user, the answer kept in X.
void setMode(ProgramState &st, Dialogs &dialogs, bool ProgramState::*flag, bool on, const QString &text,
             const QString &title)
{
    st.*flag = on;
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n") + text, OkOnly, title);
}

} // namespace

void selectIntersection(ProgramState &st, Dialogs &dialogs)
{
    setMode(st, dialogs, &ProgramState::subtraction, false,
            QStringLiteral("将要显示的是2个表中” ∩ “的记录行。"), QStringLiteral("Tovaq查寻  "));
}

void selectOneTable(ProgramState &st, Dialogs &dialogs)
{
    setMode(st, dialogs, &ProgramState::comp, false, QStringLiteral("只在当前表中比较或排序。"),
            QStringLiteral("Tovaq"));
}

void showResults(ProgramState &st, Dialogs &dialogs)
{
    setMode(st, dialogs, &ProgramState::disp, true, QStringLiteral("将 要 显示还原后的数据数组。"),
            QStringLiteral("Tovaq "));
}

void hideResults(ProgramState &st, Dialogs &dialogs)
{
    setMode(st, dialogs, &ProgramState::disp, false, QStringLiteral("将 不 显示还原后的数据数组。"),
            QStringLiteral("Tovaq "));
}

void showInstructions(ProgramState &st, Dialogs &dialogs)
{
    // The file is read before disp is looked at, so a missing file is reported either way.
    TextRead instructions = readTextFile(programFile(QStringLiteral("admin123456.txt")));
    if (!instructions.ok()) {
        dialogs.message(*instructions.error, OkOnly, QStringLiteral("Tovaq"));
        return;
    }
    if (st.disp && !instructions.text.isEmpty())
        st.ui.resultView.setText(std::move(instructions.text));
}

} // namespace tovaq
