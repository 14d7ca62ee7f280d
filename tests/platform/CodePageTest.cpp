#include "platform/CodePage.h"

#include "support/QtPrinters.h"
#include "support/SavedEnvironment.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

TEST(CodePageTest, RoundTripsTextOfThePage)
{
    const QString text = QStringLiteral("中文 ABC abc 123 €é，。\r\n牛津字典");
    const QByteArray bytes = encodeAnsi(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\xd6\xd0\xce\xc4"));
    EXPECT_EQ(decodeAnsi(bytes), text);
}

TEST(CodePageTest, BadBytesAndMissingCharactersNeverFail)
{
    // A lead byte without its trail byte at the end, and one before ASCII.
    const QString decoded = decodeAnsi(QByteArray("ab\x81"));
    EXPECT_TRUE(decoded.startsWith(QStringLiteral("ab")));
    EXPECT_GE(decoded.size(), 3);
    EXPECT_FALSE(decodeAnsi(QByteArray("\x81"
                                       "a\xd6\xd0"))
                     .isEmpty());
    // Characters the page lacks are written as "?".
    EXPECT_EQ(encodeAnsi(QStringLiteral("a\u0E01b")), QByteArray("a?b"));
    EXPECT_EQ(encodeAnsi(QString::fromUtf8("x\U0001F600")).left(2), QByteArray("x?"));
}

TEST(CodePageTest, CharacterCodesAreSigned16Bit)
{
    EXPECT_EQ(charCode(QChar(u'中')), -10544);
    EXPECT_EQ(charCode(QStringLiteral("中中")), -10544);
    EXPECT_EQ(charCode(QChar(u'A')), 65);
    EXPECT_EQ(charCode(QChar(u'\t')), 9);
    EXPECT_EQ(charCode(QString()), 0);
    EXPECT_EQ(charCode(QChar(u'\u0E01')), 63);
}

TEST(CodePageTest, PageComesFromTheSetting)
{
    const test::SavedEnvironment saved{"TOVAQ_CODEPAGE"};
    qputenv("TOVAQ_CODEPAGE", "1252");
    EXPECT_EQ(codePageName(), QByteArray("CP1252"));
    EXPECT_EQ(encodeAnsi(QStringLiteral("é")), QByteArray("\xe9"));
    qunsetenv("TOVAQ_CODEPAGE");
    EXPECT_EQ(codePageName(), QByteArray("GBK"));
}

TEST(CodePageTest, AsciiRunsAroundOtherCharactersEncodeAsTheConverterDoes)
{
    // Each other character at every offset within runs of ASCII, so the runs
    // taken several characters at a time start and end everywhere.
    QStringEncoder converter("GBK");
    for (const QString &other : {QStringLiteral("中"), QStringLiteral("\u0E01"), QStringLiteral("é")})
        for (int before = 0; before < 9; ++before) {
            const QString text = QString(before, u'a') + other + QStringLiteral("\t\r\nxyz") + other;
            const QByteArray expected = converter.encode(text);
            EXPECT_EQ(encodeAnsi(text), expected) << before;
        }
}

} // namespace
