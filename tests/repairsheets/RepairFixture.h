#pragma once

#include "office/OfficeSpreadsheets.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "repairsheets/RunCaptions.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace tovaq::test {

// A small rule table with every kind of entry: the quantity pair, a fee
// check, an unguarded rule, the data-cache twins, the keyword block and the
// keyword-only rule, three model fee rules, and the four lists: the repair
// order's append and first-record chains and the earlier form's insert and
// in-place lists.
inline QString smallRuleTable()
{
    const auto transceiver = [](const char *fee) {
        return QStringLiteral("family transceiver \"收发器\"%1\n"
                              "  rule T1\n"
                              "  block \"换以太网转换芯片\"\n"
                              "    rule B1\n"
                              "    rule B2\n"
                              "    rule B3\n"
                              "  end\n"
                              "  rule K1\n"
                              "end\n")
            .arg(QString::fromUtf8(fee));
    };
    // The first family and the switch family of the append chain and the insert list.
    const auto guarded = [](const char *unguardedFee, const char *switchRules) {
        return QStringLiteral("family first \"XK\"\n"
                              "  rule P1\n"
                              "  rule P2\n"
                              "  rule XF\n"
                              "end\n"
                              "rule U1%1\n"
                              "family switch \"交换机\"\n"
                              "  rule S1\n"
                              "  rule S2\n"
                              "  rule %2\n"
                              "end\n")
            .arg(QString::fromUtf8(unguardedFee), QString::fromUtf8(switchRules));
    };
    return QStringLiteral(R"(row P1 "XK-1" "风扇" 11111111 4
row P2 "XK-1" "6" "风扇" 11111111 3
row XF "XK-9" "变压器" 88888888 1
row U1 "GM" "换光模块" 22222222 1
row S1 "QS" "换电源" 33333333 1
row S2 "QS" "灯板" 33333334 1
row SA "QS" "换数据缓存芯片" 44444444 1
row SF "QS" "换数据缓存芯片 " 44444444 1
row T1 "FT" "换电源" 55555555 1
row B1 "FT-3" - 66666661 1
row B2 "FT-4" - 66666662 1
row B3 "FT-5" - 66666663 1
row K1 "换复位芯片" 77777777 1
fee unguarded record 45 12
fee switch record 45 12
fee carrier record 45 15
fee check - 50 20
fee transceiver record 30 7
fee m1 zero 45 12
fee m2 zero 50 10
fee m8 - - 10
modelfee m1 "GM-8"
modelfee m2 "监控"
modelfee m8 "NV-4" "NV-8"
list append
)") + guarded(" fee unguarded", "SA") +
           transceiver("") + QStringLiteral(R"(list first
rule U1 fee unguarded
family switch "交换机" fee switch
  family carrier "电信级以太网交换机" fee carrier
    rule P1
    rule P2
    rule XF
    check "XK-9" fee check
  end
  rule S1
  rule S2
  rule SF
end
)") + transceiver(" fee transceiver") +
           QStringLiteral("list insert\n") + guarded("", "SA") + transceiver("") +
           QStringLiteral("list inplace\n") + guarded("", "SF") + transceiver("");
}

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
        st.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 10)));
    }

    QString folder() const { return drives() + QStringLiteral("/d/sheets"); }
    QString out() const { return drives() + QStringLiteral("/d/out"); }
    QString inFolder(const QString &name) const { return folder() + u'/' + name; }
    QString inOut(const QString &name) const { return out() + u'/' + name; }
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

    // Cells from..to of a row of a saved workbook, as texts.
    static QStringList rowOf(const std::unique_ptr<Workbook> &book, int row, int from, int to)
    {
        QStringList cells;
        for (int c = from; c <= to; ++c)
            cells << book->firstWorksheet().cell(row, c).toText();
        return cells;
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
};

} // namespace tovaq::test
