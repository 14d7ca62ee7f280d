#include "views/ShownLines.h"

#include <algorithm>

namespace tovaq {

void ShownLines::rebuild(const QString &text)
{
    m_starts.clear();
    m_longest = 0;
    scan(text, 0, text.size(), m_starts);
}

void ShownLines::scan(const QString &text, qsizetype from, qsizetype to, std::vector<qsizetype> &out)
{
    const auto *d = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype lineStart = from;
    out.push_back(from);
    qsizetype i = from;
    while (i < to) {
        const char16_t c = d[i];
        qsizetype next = -1;
        if (c > u'\r') {
            ++i;
            if (i - lineStart >= MaxLineChars && i < to && !QChar::isLowSurrogate(d[i]) && d[i] != u'\r' &&
                d[i] != u'\n')
                next = i;
            else
                continue;
        } else if (c == u'\n') {
            next = ++i;
        } else if (c == u'\r') {
            i += (i + 1 < size && d[i + 1] == u'\n') ? 2 : 1;
            next = i;
        } else {
            ++i;
            continue;
        }
        m_longest = std::max(m_longest, i - lineStart);
        // A line start at `to` itself is the caller's, unless the text ends there.
        if (next < to || next == size)
            out.push_back(next);
        lineStart = next;
    }
    m_longest = std::max(m_longest, to - lineStart);
}

void ShownLines::replaced(const QString &text, qsizetype from, qsizetype removed, qsizetype added)
{
    const qsizetype delta = added - removed;
    // A break just before the edit may join one the edit begins with (CR and
    // LF), so the scan starts a line earlier; the line after the edit's end
    // starts after characters the edit left alone.
    const qsizetype first = std::max<qsizetype>(lineOf(from) - 1, 0);
    const qsizetype after = lineOf(from + removed) + 1;
    const qsizetype to = after < count() ? start(after) + delta : text.size();

    std::vector<qsizetype> rescanned;
    scan(text, start(first), to, rescanned);
    for (size_t k = static_cast<size_t>(after); k < m_starts.size(); ++k)
        m_starts[k] += delta;
    const auto begin = m_starts.begin() + first;
    m_starts.erase(begin, m_starts.begin() + after);
    m_starts.insert(m_starts.begin() + first, rescanned.begin(), rescanned.end());
}

qsizetype ShownLines::lineOf(qsizetype pos) const
{
    return static_cast<qsizetype>(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
}

qsizetype ShownLines::next(const QString &text, qsizetype line) const
{
    return line + 1 < count() ? start(line + 1) : text.size();
}

qsizetype ShownLines::contentEnd(const QString &text, qsizetype line) const
{
    const qsizetype s = start(line);
    qsizetype e = next(text, line);
    if (e > s && text[e - 1] == u'\n')
        --e;
    else if (e > s && text[e - 1] == u'\r')
        return e - 1;
    else
        return e;
    if (e > s && text[e - 1] == u'\r')
        --e;
    return e;
}

} // namespace tovaq
