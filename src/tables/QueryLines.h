#pragma once

#include "state/TextArray.h"

#include <QString>

#include <vector>

// The raw lines of the record query: where the query occurs in a table, the
// line that holds each occurrence, and which of those lines are distinct.
// The table is searched in parts on several threads, in place.
namespace tovaq {

struct QueryLines {
    // One line per occurrence, in the order of the occurrences, as a span of
    // the table; an emptied span (length 0) is a duplicate or an empty line.
    std::vector<TextSpanArray::Span> lines;
    double count = 0;      // occurrences
    double duplicates = 0; // spans emptied as duplicates
    bool overflow = false; // more than the most occurrences asked for
};

// Every position where q (lower-cased) occurs in the lower-cased t
// (overlapping ones included) and the line holding it: from after the line
// break before the occurrence to the next line end (a CR, or an LF no CR
// precedes), or to the end of the text. A line that holds several
// occurrences is kept once: its earlier copies are emptied as duplicates.
// Stops with overflow set past `most` occurrences.
QueryLines findQueryLines(const QString &t, const QString &q, qsizetype most);

// Empties every line equal after lcase to a later one, counting each in duplicates.
void keepLastOfEqualLines(const QString &t, QueryLines &found);

} // namespace tovaq
