/*
 * Checks the number parsing and printing helpers against tables of texts and values. It covers
 * whole-text and leading-number reads, integer conversions that round and refuse overflow, and
 * four ways of printing a double. Each test walks its table and, on failure, prints the input that
 * failed.
 */
#include "platform/Numbers.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

TEST(NumbersTest, ReadsAsNumber)
{
    struct Case {
        const char *text;
        bool numeric;
    } cases[] = {{"12", true},   {" 12 ", true}, {"-1.5e3", true}, {"+7", true},   {"1.", true},
                 {".5", true},   {"1E+2", true}, {"1e", false},    {"abc", false}, {"", false},
                 {"1 2", false}, {"+", false},   {"12a", false},   {"\t1", false}, {"1.2.3", false}};
    // " 12 " is numeric but "\t1" is not, so spaces may surround the number but a tab may not;
    // "1." and ".5" count while a bare sign or "1e" does not.
    for (const Case &c : cases)
        EXPECT_EQ(isNumeric(QString::fromUtf8(c.text)), c.numeric) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(*toDouble(QStringLiteral(" -1.5e3 ")), -1500);
}

TEST(NumbersTest, LeadingNumberRead)
{
    struct Case {
        const char *text;
        double value;
    } cases[] = {{"12abc", 12}, {" 1 2 3", 123}, {"abc", 0},     {"-3.5x", -3.5}, {"1e3", 1000},
                 {"12e", 12},   {"", 0},         {"\t4\n5", 45}, {".5", 0.5},     {"10天", 10}};
    // Spaces, tabs and line breaks between digits are skipped (" 1 2 3" gives 123, "\t4\n5" gives
    // 45). Reading stops at the first other character, so "12e" gives 12, and text without a
    // leading number gives 0.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

TEST(NumbersTest, IntegerConversionRoundsHalfToEven)
{
    struct Case {
        const char *text;
        std::optional<std::int32_t> value;
    } cases[] = {{"2.5", 2},        {"3.5", 4}, {"-2.5", -2},          {"0.5", 0},
                 {"1.5", 2},        {"7", 7},   {"abc", std::nullopt}, {"3e10", std::nullopt},
                 {"", std::nullopt}};
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. The value 3e10
    // lies beyond the 32-bit range and gives nullopt.
    for (const Case &c : cases)
        EXPECT_EQ(toInt32(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    // 32767 is the largest 16-bit value; 40000 is past it and refused.
    EXPECT_EQ(toInt16(QStringLiteral("32767")), std::optional<std::int16_t>(32767));
    EXPECT_EQ(toInt16(QStringLiteral("40000")), std::nullopt);
}

TEST(NumbersTest, PrintsNumbersAsTheProgramDoes)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {{8, "8"},
                 {3.5, "3.5"},
                 {-0.25, "-0.25"},
                 {0.1 + 0.2, "0.3"},
                 {0, "0"},
                 {1e15, "1E+15"},
                 {1.5e-7, "1.5E-07"},
                 {123456789012345, "123456789012345"},
                 {2.0 / 3, "0.666666666666667"},
                 {-40000, "-40000"},
                 {0.0001, "0.0001"}};
    // Up to fifteen significant digits are kept, so 2/3 prints as 0.666666666666667 and 0.1+0.2 as
    // 0.3. The value 1e15 needs sixteen digits and switches to the exponent form "1E+15".
    for (const Case &c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(NumbersTest, WctRoundsToHundredthsHalfAwayFromZero)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {2.675, "2.68"},
        {-2.675, "-2.68"},
        {7.999999, "8"},
        {0.005, "0.01"},
        {8, "8"},
        {0.5, "0.5"},
        {31.0 / 60, "0.52"},
        {1.005, "1.01"}, // 1.005 is stored just below; the noise is pulled away
        {80.028, "80.03"},
        {140.39999999999998, "140.4"},
        {0.1249, "0.12"},
        {1.0049, "1"},
        {-0.004, "0"},
        {0, "0"},
        {8.659999999999998, "8.66"},
    };
    // The value 1.005 is stored just below 1.005 yet still prints 1.01. The case -0.004 rounds to
    // "0" with no minus sign.
    for (const auto &c : cases)
        EXPECT_EQ(wct(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(NumbersTest, WcnumWritesPlainDecimalsFilledToEightCharacters)
{
    // Eight characters or more give the empty text.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {8.5, "8.5     "},     {-1, "-1      "}, {0.25, "0.25    "},    {1234567, "1234567 "},
        {12345678, ""},        {-1234567, ""},   {0.00001, "0.00001 "}, {-0.0001, "-0.0001 "},
        {0.000001, ""},        {1e15, ""},       {0, "0       "},       {1.5e-5, ""},
        {123.456, "123.456 "}, {1e-20, ""},
    };
    // A result of exactly eight characters, such as 12345678, -1234567 or 0.000001, counts as too
    // long and gives "".
    for (const auto &c : cases)
        EXPECT_EQ(wcnum(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(NumbersTest, PlainNumberTextHasNoExponent)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.00001, "0.00001"},
        {1e15, "1000000000000000"},
        {-1e15, "-1000000000000000"},
        {1.23456789012345678e17, "123456789012346000"},
        {1.5e-7, "0.00000015"},
        {0.1 + 0.2, "0.3"},
        {8, "8"},
        {-0.25, "-0.25"},
        {123456789.123456789, "123456789.123457"},
        {0, "0"},
    };
    // Fifteen significant digits are kept and the rest filled with zeros, so
    // 1.23456789012345678e17 becomes 123456789012346000.
    for (const auto &c : cases)
        EXPECT_EQ(plainNumberText(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(wct(1e15 + 0.004), QStringLiteral("1000000000000000"));
}

} // namespace
