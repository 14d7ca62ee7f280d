#include "views/ShownLines.h"

#include <algorithm>

namespace tovaq {

void ShownLines::rebuild(const QString &text)
{
    m_starts.clear();
    m_longest = 0;
    m_shownStarts.clear();
    scan(text, 0, text.size(), true, m_starts);
}

void ShownLines::scan(const QString &text, qsizetype from, qsizetype to, bool toTheEnd,
                      std::vector<qsizetype> &out)
{
    const auto *d = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype lineStart = from;
    out.push_back(from);
    qsizetype i = from;
    while (i < to) {
        const char16_t c = d[i];
        if (c > u'\r' || (c != u'\n' && c != u'\r')) {
            ++i;
            continue;
        }
        i += (c == u'\r' && i + 1 < size && d[i + 1] == u'\n') ? 2 : 1;
        m_longest = std::max(m_longest, i - lineStart);
        // A line start at `to` itself is the caller's next line, unless the
        // scan goes to the text's end: then a break there begins an empty line.
        if (i < to || (toTheEnd && i == size))
            out.push_back(i);
        lineStart = i;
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
    scan(text, start(first), to, after >= count(), rescanned);
    for (size_t k = static_cast<size_t>(after); k < m_starts.size(); ++k)
        m_starts[k] += delta;
    const auto begin = m_starts.begin() + first;
    m_starts.erase(begin, m_starts.begin() + after);
    m_starts.insert(m_starts.begin() + first, rescanned.begin(), rescanned.end());
    // The lines up to the first rescanned one start where they did.
    m_shownStarts.resize(std::min(m_shownStarts.size(), static_cast<size_t>(first) + 1));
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

qsizetype ShownLines::shownStart(const QString &text, qsizetype line) const
{
    // Room for every line asked for at once: a caret at the end of a big
    // text counts them all, and a vector grown a step at a time would take
    // and copy about twice the memory for it, all of it fresh pages.
    if (static_cast<size_t>(line) >= m_shownStarts.capacity())
        m_shownStarts.reserve(std::max(static_cast<size_t>(line) + 1, 2 * m_shownStarts.capacity()));
    if (m_shownStarts.empty())
        m_shownStarts.push_back(0);
    for (auto k = static_cast<qsizetype>(m_shownStarts.size()); k <= line; ++k) {
        const qsizetype from = start(k - 1), to = start(k);
        const bool crLf = to - from >= 2 && text[to - 2] == u'\r' && text[to - 1] == u'\n';
        m_shownStarts.push_back(m_shownStarts.back() + to - from - (crLf ? 1 : 0));
    }
    return m_shownStarts[static_cast<size_t>(line)];
}

qsizetype ShownLines::toShown(const QString &text, qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    const qsizetype line = lineOf(pos);
    return shownStart(text, line) + pos - start(line);
}

qsizetype ShownLines::fromShown(const QString &text, qsizetype offset) const
{
    offset = std::max<qsizetype>(offset, 0);
    // The lines are counted on until one starts past the offset, or all are.
    shownStart(text, 0);
    while (static_cast<qsizetype>(m_shownStarts.size()) < count() && m_shownStarts.back() <= offset)
        shownStart(text, static_cast<qsizetype>(m_shownStarts.size()));
    const auto known = m_shownStarts.begin();
    const auto line = std::upper_bound(known, m_shownStarts.end(), offset) - known - 1;
    return std::min(start(line) + offset - m_shownStarts[static_cast<size_t>(line)], text.size());
}

qsizetype ShownLines::shownSize(const QString &text) const
{
    const qsizetype last = count() - 1;
    return shownStart(text, last) + text.size() - start(last);
}

QString shownText(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    // In one pass: QString::replace moves the rest of the text again every
    // so many matches.
    QString shown(text.size(), Qt::Uninitialized);
    const QChar *in = text.constData();
    const QChar *const end = in + text.size();
    QChar *out = shown.data();
    while (in != end) {
        const QChar c = *in++;
        if (c == u'\r' && in != end && *in == u'\n')
            continue;
        *out++ = c == u'\r' ? QChar(u'\n') : c;
    }
    shown.truncate(out - shown.constData());
    return shown;
}

} // namespace tovaq
