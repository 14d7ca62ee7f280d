#include "views/LineChunks.h"
#include "views/ShownLines.h"

#include <gtest/gtest.h>

#include <random>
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

TEST(ShownLinesTest, LinesEndAtEachKindOfBreakOnly)
{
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
        // A long line is one line, however long.
        {QString(LineChunks::MaxChars * 2 + 5, u'x'), {0}},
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

// The shown text counts each CR LF as one "\n"; lone CRs and LFs count one already.
TEST(ShownLinesTest, PositionsMapToTheShownTextAndBack)
{
    const QString text = QStringLiteral("ab\r\ncd\ref\ng\r\n\r\nh");
    ShownLines lines;
    lines.rebuild(text);
    const QString shown = shownText(text);
    ASSERT_EQ(shown, QStringLiteral("ab\ncd\nef\ng\n\nh"));
    EXPECT_EQ(shownText(QStringLiteral("\r\r\n\n\r")), QStringLiteral("\n\n\n\n"));
    EXPECT_EQ(lines.shownSize(text), shown.size());
    // text position -> shown offset, for every position but the LF of a CR LF
    const std::vector<std::pair<qsizetype, qsizetype>> pairs = {
        {0, 0}, {2, 2}, {4, 3}, {6, 5}, {7, 6}, {9, 8}, {10, 9}, {11, 10}, {13, 11}, {15, 12}, {16, 13}};
    for (const auto &[pos, offset] : pairs) {
        EXPECT_EQ(lines.toShown(text, pos), offset) << pos;
        EXPECT_EQ(lines.fromShown(text, offset), pos) << offset;
        EXPECT_EQ(shown[offset == shown.size() ? offset - 1 : offset] == u'\n',
                  text[pos == text.size() ? pos - 1 : pos] == u'\r' || text[pos == text.size() ? pos - 1 : pos] == u'\n')
            << pos;
    }
    // Between a CR and its LF is after the break; past the end is the end.
    EXPECT_EQ(lines.toShown(text, 3), 3);
    EXPECT_EQ(lines.fromShown(text, 99), text.size());
    // An edit is counted afresh.
    QString edited = text;
    edited.insert(2, QStringLiteral("\r\n"));
    lines.replaced(edited, 2, 0, 2);
    EXPECT_EQ(lines.shownSize(edited), shown.size() + 1);
    EXPECT_EQ(lines.fromShown(edited, 4), 6);
}

// A long line's chunks are found each on its own and together cover the line.
TEST(ShownLinesTest, ALongLineComesInChunksEndingAfterABlankOrBetweenCharacters)
{
    constexpr qsizetype N = LineChunks::MaxChars;
    QString words;
    while (words.size() < 3 * N)
        words += QStringLiteral("word ");
    const QString cjk = QString(N - 1, QChar(0x4E2D)) + QStringLiteral("\U0001F600") + QString(N, QChar(0x6587));
    const QString marks = QString(N, u'e') + QString(3, QChar(0x0301)) + QString(10, u'x');
    for (const QString &line : {words, cjk, marks, QString(N, u'x')}) {
        const QString text = QStringLiteral("ab\r\n") + line;
        const LineChunks chunks(text, 4, text.size());
        ASSERT_EQ(chunks.count(), (line.size() + N - 1) / N);
        EXPECT_EQ(chunks.start(0), 4);
        EXPECT_EQ(chunks.end(chunks.count() - 1), text.size());
        for (qsizetype k = 0; k < chunks.count(); ++k) {
            const qsizetype from = chunks.start(k), to = chunks.end(k);
            ASSERT_LT(from, to);
            EXPECT_LE(to - from, N + 512);
            EXPECT_FALSE(text[from].isLowSurrogate() || text[from].isMark()) << k;
            if (k > 0 && line == words) {
                EXPECT_EQ(text[from - 1], u' ') << k;
            }
            for (qsizetype pos : {from, (from + to) / 2, to - 1})
                EXPECT_EQ(chunks.chunkOf(pos), k) << pos;
        }
        EXPECT_EQ(chunks.chunkOf(text.size()), chunks.count() - 1);
    }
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
        {"l1\r\nabc\r\n", 7, 0, "x"}, // typed on the line before the empty last one
    };
    for (const Edit &e : edits) {
        QString text = QString::fromUtf8(e.before);
        ShownLines lines;
        lines.rebuild(text);
        lines.shownSize(text); // every line's shown start counted before the edit
        const QString inserted = QString::fromUtf8(e.inserted);
        text.replace(e.from, e.removed, inserted);
        lines.replaced(text, e.from, e.removed, inserted.size());
        ShownLines whole;
        whole.rebuild(text);
        EXPECT_EQ(startsOf(lines), startsOf(whole)) << e.before << " + " << e.inserted;
        for (qsizetype pos = 0; pos <= text.size(); ++pos)
            EXPECT_EQ(lines.toShown(text, pos), whole.toShown(text, pos)) << e.before << " + " << e.inserted;
    }
}

// Any run of edits leaves the lines, their shown offsets and the shown size
// as a fresh count of the edited text gives them, whatever was asked before.
TEST(ShownLinesTest, EditsInARowAgreeWithAFreshCount)
{
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("ab\r\n");
    const auto randomText = [&](int size) {
        QString out;
        for (int i = 0; i < size; ++i)
            out += alphabet[random() % 4];
        return out;
    };
    for (int round = 0; round < 2000 && !HasFailure(); ++round) {
        QString text = randomText(random() % 20);
        ShownLines lines;
        lines.rebuild(text);
        for (int e = 0; e < 6 && !HasFailure(); ++e) {
            if (random() % 2)
                lines.toShown(text, random() % (text.size() + 1)); // some shown starts counted
            const QString before = text;
            const qsizetype from = random() % (text.size() + 1);
            const qsizetype removed = random() % (text.size() - from + 1);
            const QString inserted = randomText(random() % 5);
            text.replace(from, removed, inserted);
            lines.replaced(text, from, removed, inserted.size());
            ShownLines whole;
            whole.rebuild(text);
            const auto shown = [](QString t) {
                return t.replace(u'\r', u'R').replace(u'\n', u'N').toStdString();
            };
            const std::string edit = shown(before) + " @" + std::to_string(from) + " -" +
                                     std::to_string(removed) + " +" + shown(inserted);
            EXPECT_EQ(startsOf(lines), startsOf(whole)) << edit;
            for (qsizetype pos = 0; pos <= text.size(); ++pos)
                EXPECT_EQ(lines.toShown(text, pos), whole.toShown(text, pos)) << edit;
            EXPECT_EQ(lines.shownSize(text), shownText(text).size()) << edit;
        }
    }
}

} // namespace
