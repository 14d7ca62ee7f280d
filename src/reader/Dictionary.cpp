/*
 * Finds dictionary entries by scanning each occurrence of the query and checking the characters
 * before it for the end of an entry, using one forward-only cursor per kind of mark. It also picks
 * the file and the rules a look-up uses.
 */
#include "reader/Dictionary.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace tovaq {

namespace {

// The marks of a kind, as 0-based starts, and a cursor over them that only
// moves forward: the scans ask with ever larger positions.
class MarkCursor {
public:
    MarkCursor(const QString &text, const QString &mark)
        : m_starts(findAll(text, mark)), m_length(mark.size())
    {
    }
    // The first mark starting at or after from that ends at or before to; -1 if none.
    qsizetype firstWithin(qsizetype from, qsizetype to)
    {
        while (m_next < m_starts.size() && m_starts[m_next] < from)
            ++m_next;
        // All marks of a cursor share one length, so when the first mark at or after from ends
        // past to, every later one does too, and stopping here is exact.
        if (m_next == m_starts.size() || m_starts[m_next] + m_length - 1 > to)
            return -1;
        return m_starts[m_next];
    }

private:
    std::vector<qsizetype> m_starts;
    qsizetype m_length;
    size_t m_next = 0;
};

} // namespace

ScanResult findEntries(const QString &matched, const QString &query, const HeadWordRules &rules,
                       qsizetype limit)
{
    ScanResult r;
    const QString crlf = QStringLiteral("\r\n");
    // The two cursors run over the same marks: endBefore is asked about the window before each
    // occurrence, and endAfter about the text after it. A single shared cursor would skip marks
    // the other still needs.
    MarkCursor endBefore(matched, rules.mark + crlf), endAfter(matched, rules.mark + crlf);
    MarkCursor question(matched, QStringLiteral("?\r\n")), exclamation(matched, QStringLiteral("!\r\n"));
    LastNonBlank lastNonBlank(matched);
    for (const qsizetype i : findAll(matched, query)) {
        const qsizetype last = lastNonBlank.before(i);
        qsizetype start = -1;
        if (last < 0) {
            start = 0; // the head word of the text's first line
        } else if (i + 1 >= rules.firstPosition) {
            const qsizetype from = i - rules.window;
            const qsizetype to = rules.trimWindow ? last : i - 1;
            const qsizetype mark = endBefore.firstWithin(from, to);
            if (mark < 0 && question.firstWithin(from, to) < 0 && exclamation.firstWithin(from, to) < 0)
                continue;
            // Worked for LetterRules with an occurrence at i = 100: from = 65. A mark at 70 gives
            // k = 32 - 6 + 1 = 27 and start = 73, just past the mark's CR LF. With only "?" or "!"
            // in the window, k = 32 and start = 68.
            const qsizetype k = mark < 0 ? rules.base : rules.base - (mark - from + 1) + rules.markLead;
            start = std::max<qsizetype>(i - k, 0);
        } else {
            continue;
        }
        // An occurrence counts as a head word even when no end of its entry follows within
        // EntryLookAhead characters; such an occurrence keeps no piece.
        ++r.counted;
        const qsizetype end = endAfter.firstWithin(i, i + EntryLookAhead - 1);
        if (end < 0)
            continue;
        // The piece runs from start through the first character of the closing mark, leaving its
        // CR LF out.
        keepPiece(r, {start, end - start + 1}, limit);
    }
    return r;
}

DictionaryChoice chineseDictionary() { return {DictionaryKind::Chinese, QStringLiteral("现代汉语词典.txt")}; }

DictionaryChoice englishDictionary(const QString &query)
{
    const QChar c = query.isEmpty() ? QChar() : query[0];
    if (charCode(c) < 41)
        return {DictionaryKind::EnglishIndex, QStringLiteral("牛津字典hY.TXT")};
    if (c >= u'a' && c <= u'z')
        return {DictionaryKind::EnglishLetter, QStringLiteral("牛津字典%1.TXT").arg(c.toUpper())};
    return {DictionaryKind::PageText, QString()};
}

const HeadWordRules &rulesOf(DictionaryKind kind)
{
    switch (kind) {
    case DictionaryKind::Chinese: return ChineseRules;
    case DictionaryKind::EnglishIndex: return IndexRules;
    default: return LetterRules;
    }
}

bool ignoresCase(DictionaryKind kind)
{
    return kind == DictionaryKind::EnglishLetter || kind == DictionaryKind::PageText;
}

} // namespace tovaq
