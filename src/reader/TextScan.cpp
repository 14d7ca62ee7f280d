#include "reader/TextScan.h"

#include <algorithm>
#include <optional>

namespace tovaq {

std::vector<qsizetype> findAll(const QString &hay, const QString &needle, Compare compare)
{
    std::vector<qsizetype> found;
    const Finder finder(needle, compare);
    for (qsizetype pos = finder.next(hay, 0); pos >= 0; pos = finder.next(hay, pos + 1))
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

// The first occurrence at or after a position, for positions that never
// decrease: an answer still at or after the new position stands, so the text
// is searched forward about once in all.
class NextOccurrence {
public:
    NextOccurrence(const QString &text, const Finder &finder) : m_text(text), m_finder(finder) {}
    qsizetype at(qsizetype from)
    {
        if (m_next >= 0 ? m_next < from : m_next == Unknown)
            m_next = m_finder.next(m_text, from);
        return m_next;
    }

private:
    static constexpr qsizetype Unknown = -2;
    const QString &m_text;
    const Finder &m_finder;
    qsizetype m_next = Unknown; // -1: none after the last position asked for
};

} // namespace

ScanResult cutParagraphs(const QString &text, const QString &query, const QString &sep, qsizetype limit)
{
    ScanResult r;
    const std::vector<qsizetype> hits = findAll(text, query, Compare::LowerCased);
    const Finder separators(sep, Compare::LowerCased);
    NextOccurrence after(text, separators);
    const qsizetype lv = sep.size();
    const bool cutAfterStop = sep.contains(u'.') || sep.contains(u'。');
    LastNonBlank lastNonBlank(text);
    qsizetype lastBefore = -1; // the last separator ending at or before the last non-blank character
    qsizetype looked = -1;     // separators starting up to here were looked for already
    for (const qsizetype i : hits) {
        // Only the stretch not looked at before is searched, from its end back.
        const qsizetype upTo = lastNonBlank.before(i) - lv + 1;
        if (upTo > looked) {
            if (const qsizetype p = separators.last(text, looked + 1, upTo); p >= 0)
                lastBefore = p;
            looked = upTo;
        }
        ++r.counted;
        const qsizetype next = after.at(i);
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

// The end mark of the sentence search whose line feed is at lf ("。", "." or
// "!" before CR LF, "。" blank CR LF); with closingOnly, only one that may
// close a sentence (all but "!" CR LF).
std::optional<EndMark> endMarkAt(QStringView t, qsizetype lf, bool closingOnly)
{
    if (lf < 2 || t[lf - 1] != u'\r')
        return std::nullopt;
    const QChar mark = t[lf - 2];
    if (mark == u'。' || mark == u'.' || (mark == u'!' && !closingOnly))
        return EndMark{lf - 2, lf};
    if (mark == u' ' && lf >= 3 && t[lf - 3] == u'。')
        return EndMark{lf - 3, lf};
    return std::nullopt;
}

// The last end mark whose line feed lies within from to to.
std::optional<EndMark> lastEndMark(QStringView t, qsizetype from, qsizetype to)
{
    for (qsizetype lf = to; lf >= from; --lf)
        if (t[lf] == u'\n')
            if (const std::optional<EndMark> m = endMarkAt(t, lf, false))
                return m;
    return std::nullopt;
}

// The first closing mark that starts at or after from.
std::optional<EndMark> firstClosingMark(QStringView t, qsizetype from)
{
    for (qsizetype lf = t.indexOf(u'\n', from); lf >= 0; lf = t.indexOf(u'\n', lf + 1))
        if (const std::optional<EndMark> m = endMarkAt(t, lf, true); m && m->start >= from)
            return m;
    return std::nullopt;
}

} // namespace

ScanResult cutSentences(const QString &text, const QString &query, const SentenceRules &rules,
                        qsizetype limit)
{
    ScanResult r;
    const std::vector<qsizetype> hits = findAll(text, query);
    LastNonBlank lastNonBlank(text);
    bool anyBefore = false;   // a mark ends at or before the last non-blank character
    qsizetype lastBefore = 0; // the start of the last such mark
    qsizetype looked = -1;    // marks ending up to here were looked for already
    std::optional<EndMark> closing;
    bool noMoreClosing = false;
    for (const qsizetype i : hits) {
        // Only the stretch not looked at before is searched, from its end back.
        const qsizetype e = lastNonBlank.before(i);
        if (e > looked) {
            if (const std::optional<EndMark> m = lastEndMark(text, looked + 1, e)) {
                anyBefore = true;
                lastBefore = m->start;
            }
            looked = e;
        }
        // The first closing mark at or after the occurrence, searched again
        // only once the occurrence has passed it.
        if (!noMoreClosing && (!closing || closing->start < i)) {
            closing = firstClosingMark(text, i);
            noMoreClosing = !closing;
        }
        ++r.counted;
        const bool firstSentence = !anyBefore;
        if (closing && closing->end < i + LookAhead) {
            const qsizetype end = rules.endAtLineFeed ? closing->end : closing->start + 2;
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
