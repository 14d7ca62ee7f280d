#pragma once

#include <QString>

namespace tovaq {

// A line too long to lay out at once is laid out in pieces of about
// MaxChars characters. A piece ends after the last blank shortly before its
// nominal end where there is one, so a wrapped piece ends like a row; else at
// the nominal end, never inside a character or before a mark that belongs to
// the character before it. Each boundary depends only on the text near it,
// so any piece is found without walking the line.
class LinePieces {
public:
    static constexpr qsizetype MaxChars = 4096;

    // The pieces of text's line from..to (before its line break).
    LinePieces(const QString &text, qsizetype from, qsizetype to) : m_text(text), m_from(from), m_to(to) {}

    qsizetype count() const;
    // Where piece k starts; count() gives the line's end.
    qsizetype start(qsizetype k) const;
    qsizetype end(qsizetype k) const { return start(k + 1); }
    // The piece holding text position pos (the line's end is in the last).
    qsizetype pieceOf(qsizetype pos) const;

private:
    // How far before a nominal end a blank is looked for.
    static constexpr qsizetype Reach = 512;

    const QString &m_text;
    qsizetype m_from;
    qsizetype m_to;
};

} // namespace tovaq
