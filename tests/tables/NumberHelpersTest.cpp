#include "tables/NumberHelpers.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"

#include <limits>

using namespace tovaq;

namespace {

TEST(NumberHelpers, Sntime)
{
    const struct {
        const char *text;
        double seconds;
    } cases[] = {
        {"9:05:07", 32707},            // one-digit hour
        {"14:05:09", 50709},           // two-digit hour
        {"2023-01-05 9:05:07", 32707}, // the blank before the hour counts as nothing
        {"下午 2:05:09", 7509},        // the hour as written, no 12 added
        {"12:00:00:99", 43200},        // a third colon is ignored
        {"", 0},
        {"9:05", 0},   // one colon only
        {":05:07", 0}, // first colon at the start
    };
    for (const auto &c : cases)
        EXPECT_EQ(sntime(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

TEST(NumberHelpers, Ccnn)
{
    EXPECT_EQ(ccnn(QString()), 0.0);
    EXPECT_EQ(ccnn(QStringLiteral("0")), 0.0);
    EXPECT_EQ(ccnn(QStringLiteral("3.5")), 3.5);
    EXPECT_EQ(ccnn(QStringLiteral(" 7 ")), 7.0);
    EXPECT_EQ(ccnn(QStringLiteral("-1e2")), -100.0);
    EXPECT_FALSE(ccnn(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(ccnn(QStringLiteral("12元")).has_value());
}

TEST(NumberHelpers, Sunnum)
{
    const struct {
        const char *text;
        double key;
    } cases[] = {
        {"12", 540},
        {"123", 49 * 100 + 50 * 10 + 51},
        {"12a", 49 * 4 + 50 * 2 + 97},
        {"123abc", 49e5 + 50e4 + 51e3 + 97e2 + 98 * 10 + 99},
        {"ab", 97 * 2 + 98},
        {"a", 0},
        {"", 0},
        {"中中", -31632},
        {"中", -10544 * 2},                                          // the missing second character counts 0
        {"中a1", 97 * 2 + 49},                                       // keyed from the first plain character
        {"中文中文", -10544 * 8 + -12604 * 4 + -10544 * 2 + -12604}, // 4 characters: range 1 to 4
    };
    for (const auto &c : cases)
        EXPECT_EQ(sunnum(QString::fromUtf8(c.text)), c.key) << c.text;
    // Digits only: equal lengths order like their values, a longer text is larger.
    EXPECT_LT(sunnum(u"0999"), sunnum(u"1000"));
    EXPECT_LT(sunnum(u"999"), sunnum(u"1000"));
    // Very long texts give a finite key and read nothing past the text.
    const QString longDigits(400, u'9');
    EXPECT_EQ(sunnum(longDigits), std::numeric_limits<double>::max());
    EXPECT_TRUE(std::isfinite(sunnum(QString(40000, u'x'))));
    // Three digits and Chinese characters: the huge terms of both signs must not cancel to 0;
    // the key keeps the sign and the order of the shorter texts of the same shape.
    const QString digitsThenChinese = QStringLiteral("123") + QString(397, u'中');
    EXPECT_EQ(sunnum(digitsThenChinese), std::numeric_limits<double>::max());
    EXPECT_GT(sunnum(digitsThenChinese.left(300)), 0);
    const QString blanksThenLowCodes = QStringLiteral("  1") + QString(397, QChar(0x4E02)); // GBK 8140
    EXPECT_LT(sunnum(blanksThenLowCodes.left(300)), 0);
    EXPECT_EQ(sunnum(blanksThenLowCodes), -std::numeric_limits<double>::max());
}

class DsxTest : public test::ProgramFolderTest {};

TEST_F(DsxTest, NormalisesAndRewrites)
{
    ProgramState st;
    const struct {
        const char *in;
        const char *result;
        const char *after;
    } cases[] = {
        {"20230105", "2023-01-05", "2023-01-05"},
        {"2023.1.5", "2023-1-5", "2023.1.5"},
        {"2023/01/05 10:30", "2023-01-05 10:30", "2023/01/05 10:30"},
        {"20230105 10:30", "2023-01-05 10:30", "2023-01-05 10:30"},
        {"2023\\01\\05", "2023-01-05", "2023\\01\\05"},
    };
    for (const auto &c : cases) {
        QString da = QString::fromUtf8(c.in);
        EXPECT_EQ(dsx(st, dialogs, da), QString::fromUtf8(c.result)) << c.in;
        EXPECT_EQ(da, QString::fromUtf8(c.after)) << c.in;
    }
}

TEST_F(DsxTest, ShortTextShowsRowAndLength)
{
    ProgramState st;
    st.dsxrow = 7;
    dialogs.expectMessage(QStringLiteral("第 7   行，时间格式字段长度异常，dan为:6  。"), QString());
    QString da = QStringLiteral("23-1-5");
    EXPECT_EQ(dsx(st, dialogs, da), QStringLiteral("error"));
    EXPECT_EQ(da, QStringLiteral("23-1-5"));
}

TEST(NumberHelpers, Min2to1)
{
    EXPECT_EQ(min2to1(3, 7), 3);
    EXPECT_EQ(min2to1(7, 3), 3);
    EXPECT_EQ(min2to1(5, 5), 5);
}

} // namespace
