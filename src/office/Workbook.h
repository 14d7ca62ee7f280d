#pragma once

#include "office/CellStyles.h"
#include "office/OfficePackage.h"
#include "office/SharedStrings.h"
#include "office/Worksheet.h"
#include "platform/TextFiles.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace tovaq {

// A spreadsheet workbook, opened from an .xlsx file (or from a legacy .xls
// through LibreOffice), worked on in memory and saved whole or not at all.
//
// The life cycle every report follows: open a file, take the first (or each)
// worksheet, read and write cells, then saveAs and/or close(true); printOut
// prints a sheet. Saving rewrites only the parts that changed (the written
// sheets and the workbook's calculation settings) and copies every other part
// of the package as it was, so a template's styles, merged cells, column
// widths, pictures and formulas survive; formulas are recalculated when the
// file is next opened. A legacy workbook is saved in its legacy format.
class Workbook {
public:
    struct Opened {
        std::unique_ptr<Workbook> book;
        Failure error; // names the file
    };
    // Opens a workbook by its path (mapped like every path of the program).
    // A missing, corrupt or unreadable workbook gives the message and no book.
    static Opened open(const QString &path);

    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // The file the workbook saves to: where it was opened, or its last saveAs.
    const QString &path() const { return m_package.path(); }
    int worksheetCount() const { return static_cast<int>(m_sheets.size()); }
    // Worksheet 1 to worksheetCount(); nullptr outside that range.
    Worksheet *worksheet(int index);
    Worksheet &firstWorksheet() { return *m_sheets.front(); }
    // Whether any cell was written since the workbook was opened or saved.
    bool changed() const;

    // Saves into path() when anything changed.
    Failure save();
    // Saves a copy under a new path (replacing a file there) and goes on
    // with that file as the workbook's own.
    Failure saveAs(const QString &path);
    // Ends work on the workbook; with saveChanges, saves it first when it changed.
    Failure close(bool saveChanges);
    // Prints worksheet `index` as it now stands (unsaved changes included).
    Failure printOut(int index = 1);

private:
    Workbook();
    std::optional<QString> loadWorkbookPart();
    std::optional<QString> loadSheets(const std::map<QString, QString> &sheetParts);
    Failure writeError(const QString &target) const;
    PackageChanges pendingChanges();
    void markSaved();

    OfficePackage m_package;
    QString m_calcChainPart;
    SharedStrings m_strings;
    CellStyles m_styles;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
};

} // namespace tovaq
