/*
 * Tests the wodben command, which writes one summary workbook from the records in the view, and
 * the DocketTexts helpers that the reports use. partLine builds a tab-separated record with a
 * given serial and phone field, and wodben() types a box and answers the welcome notice. The table
 * tests fix how telecall picks one number from a phone field, how isNumberPair tells a number pair
 * from a date, how xsd reformats a date while it may rewrite its argument, and how tiaozhen trims
 * and pads to a width.
 */
#include "DocketFixture.h"

#include "reports/DocketTexts.h"

using namespace tovaq;

namespace {

class SummaryListTest : public test::DocketTest {
protected:
    // line() leaves every column it is not given empty. The serial goes in column 15 and the phone
    // text in column 4.
    static QString partLine(const QString &serial, const QString &phones)
    {
        return line({{2, QStringLiteral("自制品")},
                     {3, QStringLiteral("华东通信")},
                     {4, phones},
                     {5, QStringLiteral("张工")},
                     {6, QStringLiteral("2016/09/22")},
                     {7, QStringLiteral("xk-2100")},
                     {8, QStringLiteral("电源板")},
                     {10, QStringLiteral("不开机")},
                     {15, serial},
                     {18, QStringLiteral("20160922 10:30")},
                     {20, QStringLiteral("交物流")},
                     {22, QStringLiteral("2016.09.22")},
                     {32, QStringLiteral("备注")}});
    }
    // The box text is passed exactly as typed, so a caller can test a leading space.
    void wodben(const QString &box)
    {
        command(box, [this] {
            dialogs.expectMessage(
                QStringLiteral("欢迎使用word自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                               "并将其更名为3158.txt，并保存在此安装目录下") +
                    programFolder(),
                QStringLiteral("Tovaq之查询"), AnswerOk);
        });
    }
};

// A record of another kind sits between two parts. The sheet gets a header row, then rows 2 and 3
// numbered 1 and 2; the middle record gets no row, and row 4 stays empty.
TEST_F(SummaryListTest, OneRowARecordSavedUnderTheFirstRecordsDate)
{
    load({partLine(QStringLiteral("sn8001"), QStringLiteral("0755-8899/138001")), QStringLiteral("外购件\tx"),
          partLine(QStringLiteral("sn8002"), QStringLiteral("138002/0755-8899"))});
    wodben(QStringLiteral("An wodben"));
    // The caption gains nothing from this command.
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
    const QString path = output(QStringLiteral("20160922/20160922_汇总.xlsx"));
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("20160922/20160922_汇总.xlsx")});
    Worksheet &s = sheetOf(path);
    EXPECT_EQ(s.cell(3, 12), text(QStringLiteral("z9.xlsx")));
    EXPECT_EQ(s.cell(1, 1), text(QStringLiteral("序号")));
    // "0755-8899/138001" yields 138001, stored as a number. The second record gives 138002 with
    // its two numbers in the other order.
    EXPECT_EQ(s.cell(2, 4), number(138001));
    EXPECT_EQ(s.cell(2, 6), text(QStringLiteral("2016/09/22")));
    EXPECT_EQ(s.cell(3, 1), number(2));
    EXPECT_EQ(s.cell(3, 11), text(QStringLiteral("SN8002")));
    EXPECT_TRUE(s.cell(4, 1).isEmpty());
    // This second reader runs only after the in-house checks, so a missing openpyxl skips just
    // this part.
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // These rows show the combined columns: person plus time in column 5, the uppercased model
    // plus the column-20 text in column 7, and the uppercased serial last.
    EXPECT_EQ(openpyxlCells(path, 2, 3, 11),
              QStringLiteral(R"([[1, "自制品", "华东通信", 138001, "张工 20160922 10:30", "2016/09/22", )"
                             R"("XK-2100 交物流", "电源板", "不开机", "备注", "SN8001"], )"
                             R"([2, "自制品", "华东通信", 138002, "张工 20160922 10:30", "2016/09/22", )"
                             R"("XK-2100 交物流", "电源板", "不开机", "备注", "SN8002"]])"));
}

// A leading space keeps the box from matching the command, so no file is written.
TEST_F(SummaryListTest, NotAtTheStartOfTheBoxNothingIsSaved)
{
    load({partLine(QStringLiteral("sn8001"), QStringLiteral("138001"))});
    wodben(QStringLiteral(" An wodben"));
    EXPECT_EQ(outputFiles(), QStringList());
}

// telecall, traced: "138/0755" and "0755/138" both give "138". A single number is kept whole,
// "/138" gives an empty string, and a date gives its first part, "2016".
TEST(DocketTextsTest, TelecallAndXsd)
{
    const struct {
        QString in, out;
    } calls[] = {
        {QStringLiteral("138/0755"), QStringLiteral("138")},
        {QStringLiteral("0755/138"), QStringLiteral("138")},
        {QStringLiteral("13800138000"), QStringLiteral("13800138000")},
        {QStringLiteral("/138"), QString()},
        {QStringLiteral("2016/09/22"), QStringLiteral("2016")},
    };
    for (const auto &c : calls)
        EXPECT_EQ(telecall(c.in), c.out) << c.in.toStdString();
    // Blanks, '+', brackets and '-' around one slash are accepted. A date with two slashes, an
    // empty side, letters or a lone number are not pairs.
    EXPECT_TRUE(isNumberPair(QStringLiteral("0755-8899 / (+86)138")));
    for (const char *notPair : {"2016/09/22", "/138", "138/", "a/b", "138"})
        EXPECT_FALSE(isNumberPair(QString::fromUtf8(notPair))) << notPair;

    // Eight digits become "2016-09-22", both returned and written back. Slashed, dotted or
    // backslashed dates lose their separators in the return value only ("2016.9.2" gives "201692")
    // and keep their text in the argument. Short or empty input comes back unchanged.
    const struct {
        QString in, out, rewritten;
    } dates[] = {
        {QStringLiteral("20160922"), QStringLiteral("2016-09-22"), QStringLiteral("2016-09-22")},
        {QStringLiteral("2016-09-22"), QStringLiteral("2016-09-22"), QStringLiteral("2016-09-22")},
        {QStringLiteral("2016/09/22"), QStringLiteral("20160922"), QStringLiteral("2016/09/22")},
        {QStringLiteral("2016.9.2"), QStringLiteral("201692"), QStringLiteral("2016.9.2")},
        {QStringLiteral("2016\\9\\2"), QStringLiteral("201692"), QStringLiteral("2016\\9\\2")},
        {QStringLiteral("123"), QStringLiteral("123"), QStringLiteral("123")},
        {QString(), QString(), QString()},
    };
    for (const auto &d : dates) {
        QString da = d.in;
        EXPECT_EQ(xsd(da), d.out) << d.in.toStdString();
        EXPECT_EQ(da, d.rewritten);
    }

    // The argument is trimmed in place to "ab中". Counted as width 4 with the wide character taking
    // two, width 6 pads it with two blanks. Width 3 is shorter than the text, which comes back
    // uncut.
    QString s = QStringLiteral("  ab中 ");
    EXPECT_EQ(tiaozhen(s, 6), QStringLiteral("ab中  "));
    EXPECT_EQ(s, QStringLiteral("ab中"));
    EXPECT_EQ(tiaozhen(s, 3), QStringLiteral("ab中"));
}

} // namespace
