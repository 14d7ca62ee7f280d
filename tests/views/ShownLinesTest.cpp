#include "views/ShownLines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tovaq;

namespace {

std::vector<qsizetype> startsOf(const ShownLines &lines)
{
    std::vector<qsizetype> out;
    for (qsizetype i = 0; i < lines.count(); ++i)
        out.push_back(lines.start(i));
    return out;
}

TEST(ShownLinesTest, LinesEndAtEachKindOfBreakAndLongLinesComeInPieces)
{
    const QString longLine(ShownLines::MaxLineChars * 2 + 5, u'x');
    struct Case {
        QString text;
        std::vector<qsizetype> starts;
    };
    const Case cases[] = {
        {QString(), {0}},
        {QStringLiteral("ab"), {0}},
        {QStringLiteral("a\r\nb\rc\nd"), {0, 3, 5, 7}},
        {QStringLiteral("a\r\n"), {0, 3}},
        {QStringLiteral("\r\n\r\n"), {0, 2, 4}},
        {longLine, {0, ShownLines::MaxLineChars, 2 * ShownLines::MaxLineChars}},
        // A piece never ends between the halves of a character outside the basic plane.
        {QString(ShownLines::MaxLineChars - 1, u'x') + QStringLiteral("\U0001F600y"),
         {0, ShownLines::MaxLineChars + 1}},
    };
    for (const Case &c : cases) {
        ShownLines lines;
        lines.rebuild(c.text);
        EXPECT_EQ(startsOf(lines), c.starts) << c.text.left(20).toStdString();
    }

    ShownLines lines;
    lines.rebuild(QStringLiteral("ab\r\ncd\re\n"));
    const QString text = QStringLiteral("ab\r\ncd\re\n");
    EXPECT_EQ(lines.contentEnd(text, 0), 2);
    EXPECT_EQ(lines.contentEnd(text, 1), 6);
    EXPECT_EQ(lines.contentEnd(text, 2), 8);
    EXPECT_EQ(lines.contentEnd(text, 3), 9);
    EXPECT_EQ(lines.lineOf(3), 0); // the LF of a CR LF belongs to its line
    EXPECT_EQ(lines.lineOf(4), 1);
}

// An edit rescans only the lines around it, and must give what indexing the
// whole new text gives.
TEST(ShownLinesTest, AnEditGivesTheLinesOfTheWholeNewText)
{
    struct Edit {
        const char *before;
        qsizetype from, removed;
        const char *inserted;
    };
    const Edit edits[] = {
        {"ab\rcd", 3, 0, "\n"},        // an LF typed after a lone CR joins it
        {"ab\r\ncd", 3, 0, "x"},       // a character between CR and LF parts them
        {"ab\r\ncd", 2, 1, ""},        // the CR of a CR LF removed
        {"a\r\nb\r\nc\r\nd", 1, 7, ""}, // lines removed
        {"abc", 1, 0, "1\r\n2\r3\n4"}, // lines added
        {"abc\r\n", 5, 0, "x"},        // typed on the empty last line
        {"abc\r\n", 3, 2, ""},         // the last break removed
        {"", 0, 0, "\r\n"},
        {"x\ny\nz", 2, 1, "Y"},
    };
    for (const Edit &e : edits) {
        QString text = QString::fromUtf8(e.before);
        ShownLines lines;
        lines.rebuild(text);
        const QString inserted = QString::fromUtf8(e.inserted);
        text.replace(e.from, e.removed, inserted);
        lines.replaced(text, e.from, e.removed, inserted.size());
        ShownLines whole;
        whole.rebuild(text);
        EXPECT_EQ(startsOf(lines), startsOf(whole)) << e.before << " + " << e.inserted;
    }

    // Typing into a long line keeps every piece within bounds.
    QString text(ShownLines::MaxLineChars * 3, u'x');
    ShownLines lines;
    lines.rebuild(text);
    for (int i = 0; i < 10; ++i) {
        text.insert(ShownLines::MaxLineChars + 10, QStringLiteral("yy"));
        lines.replaced(text, ShownLines::MaxLineChars + 10, 0, 2);
    }
    for (qsizetype i = 0; i < lines.count(); ++i)
        EXPECT_LE(lines.next(text, i) - lines.start(i), ShownLines::MaxLineChars) << i;
    EXPECT_EQ(lines.next(text, lines.count() - 1), text.size());
}

} // namespace
