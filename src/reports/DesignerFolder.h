#pragma once

#include <QStringList>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The workbook folder of the designer-driven fills, shared by "An tomation",
// "An Sesame Open" and "An Excelfile": chosen once by picking a workbook in
// the open dialog (folderlocked then set), walked without asking until the
// flag is cleared. True when a folder is chosen; a cancelled dialog leaves
// none chosen (folderlocked 0, batchfolder empty).
bool chooseDesignerFolder(ProgramState &st, Dialogs &dialogs);

// The files of the chosen folder in name order, up to the first name holding
// "$" (such as a lock file of an open workbook), which ends the walk.
QStringList designerFolderFiles(const ProgramState &st);

} // namespace tovaq
