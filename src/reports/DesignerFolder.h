#pragma once

#include <QStringList>

#include <memory>

namespace tovaq {

class Dialogs;
class PassedOver;
class SpreadsheetBook;
class Spreadsheets;
struct ProgramState;

// The workbook folder of the designer-driven fills, shared by "An tomation",
// "An Sesame Open" and "An Excelfile": chosen once by picking a workbook in
// the open dialog (folderlocked then set), walked without asking until the
// flag is cleared. True when a folder is chosen; a cancelled dialog leaves
// none chosen (folderlocked 0, batchfolder empty).
bool chooseDesignerFolder(ProgramState &st, Dialogs &dialogs);

// The workbooks of the chosen folder in name order, up to the first name
// holding "$" (such as a lock file of an open workbook), which ends the walk.
// Files whose names are not a workbook's are passed over.
QStringList designerFolderFiles(const ProgramState &st);

// A workbook of the chosen folder, opened without a message; one that cannot
// be opened is noted in `passedOver`, for the walk to name once at its end.
std::unique_ptr<SpreadsheetBook> openFolderWorkbook(Spreadsheets &spreadsheets, const ProgramState &st,
                                                    const QString &name, PassedOver &passedOver);

} // namespace tovaq
