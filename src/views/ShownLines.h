#pragma once

#include <QString>

#include <vector>

namespace tovaq {

// Where the lines of a view's text start, in the text's own positions. A line
// ends at CR LF, a lone CR or a lone LF; a line longer than MaxLineChars is
// shown in pieces of that length, so no single layout ever holds more. An
// edit rescans only the lines around it.
class ShownLines {
public:
    static constexpr qsizetype MaxLineChars = 4096;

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

private:
    // Appends the starts of the lines from `from` (a line start) up to `to`
    // (a line start or the text's end), `from` itself included.
    void scan(const QString &text, qsizetype from, qsizetype to, std::vector<qsizetype> &out);

    std::vector<qsizetype> m_starts{0};
    qsizetype m_longest = 0;
};

} // namespace tovaq
