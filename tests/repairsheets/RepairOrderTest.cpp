#include "repairsheets/FeeRules.h"
#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

using namespace tovaq;

namespace {

// A small table with every kind of entry: the quantity pair, a fee check,
// an unguarded rule, the data-cache twins, the keyword block and the
// keyword-only rule, and three model fee rules.
const char *const SmallTable = R"(row P1 "XK-1" "风扇" 11111111 4
row P2 "XK-1" "6" "风扇" 11111111 3
row XF "XK-9" "变压器" 88888888 1
row U1 "GM" "换光模块" 22222222 1
row S1 "QS" "换电源" 33333333 1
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
family first "XK"
  rule P1
  rule P2
  rule XF
end
rule U1 fee unguarded
family switch "交换机"
  rule S1
  rule SA
end
family transceiver "收发器"
  rule T1
  block "换以太网转换芯片"
    rule B1
    rule B2
    rule B3
  end
  rule K1
end
list first
rule U1 fee unguarded
family switch "交换机" fee switch
  family carrier "电信级以太网交换机" fee carrier
    rule P1
    rule P2
    rule XF
    check "XK-9" fee check
  end
  rule S1
  rule SF
end
family transceiver "收发器" fee transceiver
  rule T1
  block "换以太网转换芯片"
    rule B1
    rule B2
    rule B3
  end
  rule K1
end
)";

struct Rec {
    QString fault, repair, fee; // record columns 13, 14, 16
};

struct Case {
    const char *what;
    QString model;
    QString filled; // cell 5 before the run; cell 6 gets "|" & it & "修"
    QList<Rec> records;
    QStringList cells; // cells 5 to 12 after the run
};

class RepairOrderTest : public test::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        writeAnsi(QStringLiteral("partrules.txt"), QString::fromUtf8(SmallTable));
    }

    // One row a case from row 12 on, keyed 101, 102, ...; the records keyed likewise.
    void runCases(const QList<Case> &cases, QList<test::SheetCell> cells = {})
    {
        QStringList lines;
        int row = 12;
        for (const Case &c : cases) {
            const QString key = QString::number(89 + row);
            cells << test::SheetCell{row, 1, key} << test::SheetCell{row, 2, c.model};
            if (!c.filled.isEmpty())
                cells << test::SheetCell{row, 5, c.filled} << test::SheetCell{row, 6, c.filled + u'修'};
            for (const Rec &r : c.records)
                lines << record(
                    {{1, QStringLiteral("4900")}, {4, key}, {13, r.fault}, {14, r.repair}, {16, r.fee}});
            ++row;
        }
        makeWorkbook(QStringLiteral("order.xlsx"), cells);
        select(lines, QStringLiteral("4900"));
        dialogs.expectOpenFile(inFolder(QStringLiteral("order.xlsx")));
        excelbijiaok(st, dialogs, spreadsheets, clock());
    }
};

TEST_F(RepairOrderTest, ChainsFeesAndTotalFillEachRow)
{
    const QString fan = QStringLiteral("换风扇"), eth = QStringLiteral("换以太网转换芯片"),
                  cache = QStringLiteral("换数据缓存芯片");
    const QList<Case> cases{
        {"first-record chain, both patterns of the quantity pair, carrier fees",
         QStringLiteral("XK-16电信级以太网交换机"),
         QString(),
         {{QStringLiteral("不开机"), fan, QString()}},
         {QStringLiteral("|不开机"), QStringLiteral("|换风扇"), QStringLiteral("|11111111"),
          QStringLiteral("3"), QString(), QStringLiteral("45"), QStringLiteral("15"),
          QStringLiteral("84.24")}},
        {"first-record chain, first pattern alone",
         QStringLiteral("XK-17电信级以太网交换机"),
         QString(),
         {{QStringLiteral("不开机"), fan, QString()}},
         {QStringLiteral("|不开机"), QStringLiteral("|换风扇"), QStringLiteral("|11111111"),
          QStringLiteral("4"), QString(), QStringLiteral("45"), QStringLiteral("15"),
          QStringLiteral("84.24")}},
        {"append chain on a row filled before, both rules of the pair",
         QStringLiteral("XK-16"),
         QStringLiteral("|旧"),
         {{QStringLiteral("不开机"), fan, QString()}},
         {QStringLiteral("|旧|不开机"), QStringLiteral("|旧修|换风扇"), QStringLiteral("|11111111|11111111"),
          QStringLiteral("7"), QString(), QString(), QString(), QString()}},
        {"keyword block, then the append chain for the second record",
         QStringLiteral("FT-4 FT-5收发器"),
         QString(),
         {{QStringLiteral("坏"), eth, QStringLiteral("100")},
          {QStringLiteral("坏2"), QStringLiteral("换电源 ") + eth, QString()}},
         {QStringLiteral("|坏|坏2"), u'|' + eth + QStringLiteral("|换电源 ") + eth,
          QStringLiteral("|66666663|55555555|66666662|66666663"), QStringLiteral("4"), QStringLiteral("100"),
          QStringLiteral("30"), QStringLiteral("7"), QStringLiteral("192.35")}},
        {"the block's first pattern ends the block",
         QStringLiteral("FT-3 FT-4收发器"),
         QString(),
         {{QStringLiteral("坏"), eth, QString()}},
         {QStringLiteral("|坏"), u'|' + eth, QStringLiteral("|66666661"), QStringLiteral("1"), QString(),
          QStringLiteral("30"), QStringLiteral("7"), QStringLiteral("51.95")}},
        {"the keyword-only rule overrides the block",
         QStringLiteral("FT-4收发器"),
         QString(),
         {{QStringLiteral("坏"), eth + QStringLiteral("换复位芯片"), QString()}},
         {QStringLiteral("|坏"), u'|' + eth + QStringLiteral("换复位芯片"), QStringLiteral("|77777777"),
          QStringLiteral("1"), QString(), QStringLiteral("30"), QStringLiteral("7"),
          QStringLiteral("51.95")}},
        {"trailing blank: only the append chain's twin matches at the end of the text",
         QStringLiteral("QS交换机"),
         QString(),
         {{QStringLiteral("x"), cache, QString()}, {QStringLiteral("y"), cache, QString()}},
         {QStringLiteral("|x|y"), u'|' + cache + u'|' + cache, QStringLiteral("||44444444"),
          QStringLiteral("1"), QString(), QStringLiteral("45"), QStringLiteral("12"),
          QStringLiteral("80.03")}},
        {"trailing blank: a blank after the phrase matches the first-record twin",
         QStringLiteral("QS交换机"),
         QString(),
         {{QStringLiteral("x"), cache + QStringLiteral(" 完成"), QString()}},
         {QStringLiteral("|x"), u'|' + cache + QStringLiteral(" 完成"), QStringLiteral("|44444444"),
          QStringLiteral("1"), QString(), QStringLiteral("45"), QStringLiteral("12"),
          QStringLiteral("80.03")}},
        {"monitoring model, no record",
         QStringLiteral("监控主机"),
         QString(),
         {},
         {QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("50"),
          QStringLiteral("10"), QStringLiteral("84.24")}},
        {"scrapped: the first fee becomes 0",
         QStringLiteral("监控主机"),
         QString(),
         {{QStringLiteral("坏"), QStringLiteral("报废"), QString()}},
         {QStringLiteral("|坏"), QStringLiteral("|报废"), QStringLiteral("|"), QStringLiteral("0"),
          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("14.04")}},
        {"out of warranty",
         QStringLiteral("X1"),
         QString(),
         {{QStringLiteral("超出保修"), QStringLiteral("检测"), QString()}},
         {QStringLiteral("元器件老化"), QStringLiteral("|检测"), QStringLiteral("|"), QString(), QString(),
          QString(), QString(), QString()}},
        {"unguarded rule's fees, then the family's overwrite them",
         QStringLiteral("GM-1收发器"),
         QString(),
         {{QStringLiteral("a"), QStringLiteral("换光模块"), QStringLiteral("20")}},
         {QStringLiteral("|a"), QStringLiteral("|换光模块"), QStringLiteral("|22222222"), QStringLiteral("1"),
          QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("7"), QStringLiteral("80.03")}},
        {"fee check after the carrier guard",
         QStringLiteral("XK-9电信级以太网交换机"),
         QString(),
         {{QStringLiteral("a"), QStringLiteral("换变压器"), QString()}},
         {QStringLiteral("|a"), QStringLiteral("|换变压器"), QStringLiteral("|88888888"), QStringLiteral("1"),
          QString(), QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("98.28")}},
        {"a model fee rule keeps the record fee the chain wrote",
         QStringLiteral("监控收发器"),
         QString(),
         {{QStringLiteral("a"), QStringLiteral("检测"), QStringLiteral("100")}},
         {QStringLiteral("|a"), QStringLiteral("|检测"), QStringLiteral("|"), QStringLiteral("0"),
          QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("224.64")}},
        {"model fee rule 8 by its second pattern sets only the second fee",
         QStringLiteral("NV-8"),
         QString(),
         {},
         {QString(), QString(), QString(), QStringLiteral("0"), QString(), QString(), QStringLiteral("10"),
          QStringLiteral("14.04")}},
    };
    runCases(cases);
    const QString copy = inOut(QStringLiteral("Aorder.xlsx"));
    const std::unique_ptr<Workbook> book = openBook(copy);
    ASSERT_TRUE(book);
    for (int i = 0; i < cases.size(); ++i) {
        QStringList got;
        for (int c = 5; c <= 12; ++c)
            got << book->firstWorksheet().cell(12 + i, c).toText();
        EXPECT_EQ(got, cases[i].cells) << cases[i].what;
    }
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral(" OK !")));
}

TEST_F(RepairOrderTest, APartNumberWithLeadingZerosKeepsThem)
{
    writeAnsi(QStringLiteral("partrules.txt"),
              QStringLiteral("row A \"QS\" \"灯板\" 01234567 1\nlist append\nrule A\nlist first\nrule A\n"));
    runCases({{"",
               QStringLiteral("QS"),
               QString(),
               {{QStringLiteral("a"), QStringLiteral("灯板"), QString()}},
               {}}});
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 7), QStringLiteral("|01234567"));
}

TEST_F(RepairOrderTest, AQuantityCellHoldingWordsCountsAsZeroAndTheCaptionSaysError)
{
    runCases({{"",
               QStringLiteral("QS交换机"),
               QStringLiteral("|旧"),
               {{QStringLiteral("a"), QStringLiteral("换电源"), QString()}},
               {}}},
             {{12, 8, QStringLiteral("两个")}});
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 7), QStringLiteral("|33333333"));
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 8), QStringLiteral("1"));
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral(" ERROR !")))
        << st.ui.caption.text().toStdString();
}

TEST_F(RepairOrderTest, ABrokenRuleTableIsNamedAndNothingIsOpened)
{
    writeAnsi(QStringLiteral("partrules.txt"), QStringLiteral("list append\nrule Q\n"));
    dialogs.expectMessage(
        QStringLiteral("规则表 %1 第 2 行：未定义的规则行“Q”。").arg(home(QStringLiteral("partrules.txt"))),
        QStringLiteral("Tovaq"));
    excelbijiaok(st, dialogs, spreadsheets, clock());
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq "));
}

TEST(Wct, RoundsHalfUpAtTheThirdDecimal)
{
    const std::pair<double, const char *> cases[] = {
        {57 * 1.404, "80.03"},   {100 * 1.404, "140.4"}, {110 * 1.404, "154.44"}, {12 * 1.404, "16.85"},
        {137 * 1.404, "192.35"}, {0.125, "0.13"},        {7.999999, "8"},         {2.675, "2.68"}};
    for (auto [value, text] : cases) {
        double fc = value;
        EXPECT_EQ(wct(fc), QString::fromUtf8(text)) << value;
    }
}

} // namespace
