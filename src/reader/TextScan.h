#pragma once

#include "platform/Finder.h"

#include <QString>

#include <algorithm>
#include <vector>

// The scans behind the reader's searches, free of program state: they take a
// text and a query and return where the pieces to show lie. Each runs in time
// linear in the text (plus the matcher's own cost), however many hits there are.
namespace tovaq {

// 0-based starts of every occurrence of needle in hay, overlapping ones
// included; none for an empty needle.
std::vector<qsizetype> findAll(const QString &hay, const QString &needle,
                               Compare compare = Compare::CaseKept);

// A stretch of a text: 0-based start and length.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Span &) const = default;
};

struct ScanResult {
    qsizetype counted = 0;    // occurrences handled, stored or not
    std::vector<Span> pieces; // in the order of the occurrences, at most the limit
    bool truncated = false;   // a piece was dropped because the limit was reached
};

// Stores a piece unless the limit is reached, then marks the result truncated.
void keepPiece(ScanResult &r, Span piece, qsizetype limit);

// Walks a text once, left to right, and tells for a position the last
// non-blank character before it (-1 when there is none). Positions asked for
// must not decrease, so a whole scan costs one pass over the text.
class LastNonBlank {
public:
    explicit LastNonBlank(const QString &text) : m_text(text) {}
    qsizetype before(qsizetype pos)
    {
        // Walked back from pos to where the last call stopped: usually the
        // character just before pos answers.
        for (qsizetype k = pos - 1; k >= m_walked; --k)
            if (m_text[k] != u' ') {
                m_last = k;
                break;
            }
        m_walked = std::max(m_walked, pos);
        return m_last;
    }

private:
    const QString &m_text;
    qsizetype m_walked = 0;
    qsizetype m_last = -1;
};

// How far after an occurrence the separator or end mark that closes its piece
// is looked for.
inline constexpr qsizetype LookAhead = 40000;

// The paragraph search: for each occurrence of query in text (the text
// lower-cased unit by unit, the query and the separator as given), the paragraph
// between the last separator that ends at or before the last non-blank
// character before the occurrence and the first separator after it. A
// separator holding "." or "。" is cut after itself (from its second-last
// character on); any other is kept at the paragraph's front.
ScanResult cutParagraphs(const QString &text, const QString &query, const QString &sep, qsizetype limit);

// The sentence search's choices that differ between its callers.
struct SentenceRules {
    // Stop after an occurrence in the first sentence when the query occurs
    // fewer than three times in the whole text.
    bool stopWhenFew = false;
    // End the piece at the line feed of the closing mark; otherwise two
    // characters after the mark's first character.
    bool endAtLineFeed = true;
};

// The sentence search: for each occurrence (case kept), the sentence from
// just after the last end mark before it ("。" CR LF, "。" blank CR LF, "."
// CR LF or "!" CR LF) to the nearest full-stop mark after it.
ScanResult cutSentences(const QString &text, const QString &query, const SentenceRules &rules,
                        qsizetype limit);

// The smallest of three positions that is not 0; 0 when all three are 0.
double min3to1(double min1, double min2, double min3);

} // namespace tovaq
