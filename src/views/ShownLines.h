#pragma once

#include <QString>

#include <vector>

namespace tovaq {

// Where the lines of a view's text start, in the text's own positions, and
// where they stand in the text as shown, in which each CR LF is one "\n". A
// line ends at CR LF, a lone CR or a lone LF. An edit rescans only the lines
// around it; the shown positions are counted from the edit on, and only as
// far as the next one asked for needs.
class ShownLines {
public:
    // Indexes the whole text.
    void rebuild(const QString &text);
    // The text had `removed` characters at `from` replaced by `added` ones;
    // `text` is the new text.
    void replaced(const QString &text, qsizetype from, qsizetype removed, qsizetype added);

    qsizetype count() const { return static_cast<qsizetype>(m_starts.size()); }
    qsizetype start(qsizetype line) const { return m_starts[static_cast<size_t>(line)]; }
    // The end of the line's characters, before its line break.
    qsizetype contentEnd(const QString &text, qsizetype line) const;
    // The start of the next line (the text's size after the last).
    qsizetype next(const QString &text, qsizetype line) const;
    // The line holding text position pos (a line break belongs to its line).
    qsizetype lineOf(qsizetype pos) const;
    // The most characters any line has held since the last rebuild.
    qsizetype longest() const { return m_longest; }

    // Text position pos as an offset in the shown text (the LF of a CR LF
    // counts with the line after it), and an offset of the shown text as a
    // text position (a line break's offset is its first character).
    qsizetype toShown(const QString &text, qsizetype pos) const;
    qsizetype fromShown(const QString &text, qsizetype offset) const;
    qsizetype shownSize(const QString &text) const;

private:
    // Appends the starts of the lines from `from` (a line start) up to `to`
    // (a line start or the text's end), `from` itself included; `toTheEnd`
    // when `to` is the text's end and no line of the caller follows it.
    void scan(const QString &text, qsizetype from, qsizetype to, bool toTheEnd, std::vector<qsizetype> &out);
    // Where the line starts in the shown text, counting the lines up to it
    // that are not counted yet.
    qsizetype shownStart(const QString &text, qsizetype line) const;

    std::vector<qsizetype> m_starts{0};
    qsizetype m_longest = 0;
    // Where the first lines start in the shown text, as far as they are counted.
    mutable std::vector<qsizetype> m_shownStarts;
};

// A text as shown and as it goes to the clipboard: each CR LF and each lone CR becomes "\n".
QString shownText(const QString &text);

} // namespace tovaq
