#include "reader/TextScan.h"

#include "platform/Strings.h"


#include <algorithm>

namespace tovaq {

std::vector<qsizetype> findAll(const QString &hay, const QString &needle)
{
    std::vector<qsizetype> found;
    if (needle.isEmpty())
        return found;
    const TextFinder matcher(needle);
    for (qsizetype pos = matcher.indexIn(hay, 0); pos >= 0; pos = matcher.indexIn(hay, pos + 1))
        found.push_back(pos);
    return found;
}

void keepPiece(ScanResult &r, Span piece, qsizetype limit)
{
    if (static_cast<qsizetype>(r.pieces.size()) < limit)
        r.pieces.push_back(piece);
    else
        r.truncated = true;
}

namespace {

// The occurrences of a text in order (overlapping ones included), found as
// they are asked for.
class Occurrences {
public:
    Occurrences(const QString &hay, const QString &needle) : m_hay(hay), m_finder(needle)
    {
        m_next = needle.isEmpty() ? -1 : m_finder.indexIn(m_hay, 0);
    }
    // The next position; -1 past the last.
    qsizetype peek() const { return m_next; }
    void pop() { m_next = m_finder.indexIn(m_hay, m_next + 1); }

private:
    const QString &m_hay;
    TextFinder m_finder;
    qsizetype m_next;
};

} // namespace

ScanResult cutParagraphs(const QString &text, const QString &query, const QString &sep, qsizetype limit)
{
    ScanResult r;
    const std::vector<qsizetype> hits = findAll(text, query);
    Occurrences before(text, sep), after(text, sep);
    const qsizetype lv = sep.size();
    const bool cutAfterStop = sep.contains(u'.') || sep.contains(u'。');
    LastNonBlank lastNonBlank(text);
    qsizetype lastBefore = -1; // the last separator ending at or before the last non-blank character
    for (const qsizetype i : hits) {
        const qsizetype e = lastNonBlank.before(i);
        for (qsizetype p = before.peek(); p >= 0 && p + lv - 1 <= e; p = before.peek()) {
            lastBefore = p;
            before.pop();
        }
        for (qsizetype p = after.peek(); p >= 0 && p < i; p = after.peek())
            after.pop();
        ++r.counted;
        const qsizetype next = after.peek();
        if (next < 0 || next + lv > i + LookAhead)
            continue;
        if (lastBefore < 0) {
            keepPiece(r, {0, next + 1}, limit);
        } else if (cutAfterStop) {
            const qsizetype start = std::max<qsizetype>(lastBefore + lv - 2, 0);
            keepPiece(r, {start, next - start + 1}, limit);
        } else {
            const qsizetype start = lastBefore;
            keepPiece(r, {start, next - start}, limit);
        }
    }
    return r;
}

namespace {

struct EndMark {
    qsizetype start;
    qsizetype end; // the line feed
};

// The end marks of the sentence search in text order ("。", "." or "!" before
// CR LF, "。" blank CR LF), or only those that may close a sentence (all but
// "!" CR LF), found as they are asked for, so the marks of a whole book are
// never held at once.
class EndMarks {
public:
    EndMarks(const QString &text, bool closingOnly) : m_text(text), m_closingOnly(closingOnly) {}
    // The next mark; nullptr past the last.
    const EndMark *peek()
    {
        if (!m_have && !m_done)
            advance();
        return m_have ? &m_mark : nullptr;
    }
    void pop() { m_have = false; }

private:
    void advance()
    {
        const QStringView t(m_text);
        for (qsizetype lf = t.indexOf(u'\n', m_from); lf >= 0; lf = t.indexOf(u'\n', lf + 1)) {
            m_from = lf + 1;
            if (lf < 2 || t[lf - 1] != u'\r')
                continue;
            const QChar mark = t[lf - 2];
            if (mark == u'。' || mark == u'.') {
                m_mark = {lf - 2, lf};
            } else if (mark == u'!' && !m_closingOnly) {
                m_mark = {lf - 2, lf};
            } else if (mark == u' ' && lf >= 3 && t[lf - 3] == u'。') {
                m_mark = {lf - 3, lf};
            } else {
                continue;
            }
            m_have = true;
            return;
        }
        m_done = true;
    }

    const QString &m_text;
    const bool m_closingOnly;
    qsizetype m_from = 0;
    EndMark m_mark{0, 0};
    bool m_have = false;
    bool m_done = false;
};

} // namespace

ScanResult cutSentences(const QString &text, const QString &query, const SentenceRules &rules,
                        qsizetype limit)
{
    ScanResult r;
    const std::vector<qsizetype> hits = findAll(text, query);
    EndMarks all(text, false), closing(text, true);
    LastNonBlank lastNonBlank(text);
    bool anyBefore = false;   // a mark ends at or before the last non-blank character
    qsizetype lastBefore = 0; // the start of the last such mark
    for (const qsizetype i : hits) {
        const qsizetype e = lastNonBlank.before(i);
        for (const EndMark *m = all.peek(); m && m->end <= e; m = all.peek()) {
            anyBefore = true;
            lastBefore = m->start;
            all.pop();
        }
        for (const EndMark *m = closing.peek(); m && m->start < i; m = closing.peek())
            closing.pop();
        ++r.counted;
        const bool firstSentence = !anyBefore;
        if (const EndMark *m = closing.peek(); m && m->end < i + LookAhead) {
            const qsizetype end = rules.endAtLineFeed ? m->end : m->start + 2;
            const qsizetype start = firstSentence ? 0 : lastBefore + 1;
            keepPiece(r, {start, end - start + 1}, limit);
        }
        if (firstSentence && rules.stopWhenFew && hits.size() < 3)
            break;
    }
    return r;
}

double min3to1(double min1, double min2, double min3)
{
    double a[3] = {min1, min2, min3};
    for (int i = 0; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            if (i < j && a[i] < a[j])
                std::swap(a[i], a[j]);
    if (a[2] != 0)
        return a[2];
    if (a[1] != 0)
        return a[1];
    return a[0];
}

} // namespace tovaq
