/*
 * Keeps the designer fills' workbook folder in ProgramState. chooseDesignerFolder sets batchfile,
 * batchfolder and batchname from a picked workbook and sets folderlocked. The other two functions
 * build their paths from batchfolder, so a folder must be chosen first.
 */
#include "reports/DesignerFolder.h"

#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/PassedOver.h"
#include "platform/Paths.h"
#include "state/ProgramState.h"

namespace tovaq {

bool chooseDesignerFolder(ProgramState &st, Dialogs &dialogs)
{
    // Any nonzero value keeps the current folder without opening the dialog.
    if (st.folderlocked != 0)
        return true;
    const QString picked = dialogs.openFile(
        QString(), QStringLiteral("excel2010文件*.xlsx|*.xlsx|excel2007文件*.xls|*.xls"), QString());
    if (picked.isEmpty()) {
        st.batchfolder.clear();
        return false;
    }
    st.batchfile = picked;
    st.batchfolder = pickedFolder(picked);
    st.batchname = picked.mid(st.batchfolder.size());
    // A value of -1 locks the folder, so later keys and passes reuse it until someone clears the
    // flag.
    st.folderlocked = -1;
    return true;
}

QStringList designerFolderFiles(const ProgramState &st) { return folderWorkbooks(st.batchfolder); }

std::unique_ptr<SpreadsheetBook> openFolderWorkbook(Spreadsheets &spreadsheets, const ProgramState &st,
                                                    const QString &name, PassedOver &passedOver)
{
    return spreadsheets.openInWalk(st.batchfolder + name, name, passedOver);
}

} // namespace tovaq
