#pragma once

#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "repairsheets/RunCaptions.h"
#include "reports/OfficeSpreadsheets.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace tovaq::test {

struct SheetCell {
    int row, column;
    QString text;
};

// A folder of repair workbooks on drive d:, the output folder d:\out\ in tr,
// and the records selected into SUF as the console's query and split leave them.
class RepairTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder());
        QDir().mkpath(out());
        st.tr = QStringLiteral("d:\\out\\");
        st.ui.caption.setText(QStringLiteral("Tovaq "));
        st.runstart = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0));
        st.forexel = QStringLiteral("Tovaq  9:00:00←start:");
        now = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 10));
    }

    QString folder() const { return drives() + QStringLiteral("/d/sheets"); }
    QString out() const { return drives() + QStringLiteral("/d/out"); }
    QString inFolder(const QString &name) const { return folder() + u'/' + name; }
    QString inOut(const QString &name) const { return out() + u'/' + name; }
    RunClock clock()
    {
        return [this] { return now; };
    }

    // A workbook of the folder holding these cells on its first sheet.
    void makeWorkbook(const QString &name, const QList<SheetCell> &cells)
    {
        writeRaw(inFolder(name), zipOf(oneSheetParts("")));
        Workbook::Opened opened = Workbook::open(inFolder(name));
        ASSERT_TRUE(opened.book);
        for (const SheetCell &c : cells)
            opened.book->firstWorksheet().setText(c.row, c.column, c.text);
        ASSERT_FALSE(opened.book->close(true));
    }
    static std::unique_ptr<Workbook> openBook(const QString &path)
    {
        Workbook::Opened opened = Workbook::open(path);
        EXPECT_TRUE(opened.book) << path.toStdString();
        return std::move(opened.book);
    }
    // The cell's text in a saved workbook.
    static QString cellOf(const QString &path, int row, int column)
    {
        const std::unique_ptr<Workbook> book = openBook(path);
        return book ? book->firstWorksheet().cell(row, column).toText() : QStringLiteral("<no book>");
    }

    // A record line whose columns (from 1) hold the given texts.
    static QString record(const std::map<int, QString> &columns)
    {
        const int last = columns.empty() ? 0 : columns.rbegin()->first;
        QStringList fields;
        for (int c = 1; c <= last; ++c)
            fields << (columns.count(c) ? columns.at(c) : QString());
        return fields.join(u'\t');
    }
    // The console's selection: the lines holding the query, split into SUF.
    void select(const QStringList &lines, const QString &query)
    {
        st.ui.wholeView.setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        st.designrows = query1(st, dialogs, query);
        devision1(st, dialogs);
    }

    ProgramState st;
    OfficeSpreadsheets spreadsheets{dialogs};
    QDateTime now;
};

} // namespace tovaq::test
