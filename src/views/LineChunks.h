#pragma once

#include <QString>

namespace tovaq {

// A line too long to lay out at once is laid out in chunks of about
// MaxChars characters. A chunk ends after the last blank shortly before its
// nominal end where there is one, so a wrapped chunk ends like a row; else at
// the nominal end, never inside a character or before a mark that belongs to
// the character before it. Each boundary depends only on the text near it,
// so any chunk is found without walking the line.
class LineChunks {
public:
    static constexpr qsizetype MaxChars = 4096;

    // The chunks of text's line from..to (before its line break).
    LineChunks(const QString &text, qsizetype from, qsizetype to) : m_text(text), m_from(from), m_to(to) {}

    qsizetype count() const;
    // Where chunk k starts; count() gives the line's end.
    qsizetype start(qsizetype k) const;
    qsizetype end(qsizetype k) const { return start(k + 1); }
    // The chunk holding text position pos (the line's end is in the last).
    qsizetype chunkOf(qsizetype pos) const;

private:
    // How far before a nominal end a blank is looked for.
    static constexpr qsizetype Reach = 512;

    const QString &m_text;
    qsizetype m_from;
    qsizetype m_to;
};

} // namespace tovaq
