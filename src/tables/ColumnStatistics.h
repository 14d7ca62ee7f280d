#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The common start of "z" and "/": empties the result view, refuses two-table
// mode (with the refusal's title given) and reads the column of box 6.
std::optional<int> sortOrCountColumn(ProgramState &st, Dialogs &dialogs, const QString &refusalTitle);
// The hint naming that column (box 6 as typed), its answer kept in X.
void showColumnHint(ProgramState &st, Dialogs &dialogs, const QString &title);

// Counts the distinct non-empty values of SUF column c over rows 0 to lm - 1
// (first-occurrence order, exact comparison) into statvalues/statcounts, lists
// them in betweensum.txt and the result view, and appends the total line to the
// view. A listener, when given, sees each listed value and its count in
// order, and is told when the listing is written, before it is shown.
// Returns false when the listing could not be written.
class CountListener {
public:
    virtual ~CountListener() = default;
    virtual void value(const QString &value, const QString &count) = 0;
    virtual void listed() {}
};
bool countColumn(ProgramState &st, Dialogs &dialogs, int c, CountListener *listener = nullptr);

// "/": the statistics of the column of box 6.
void statisticsButton(ProgramState &st, Dialogs &dialogs);

// The statistics of column stsnum for the console's "An label": the count, and
// the listed values with their counts written into the statistics workbook as
// a block from row ismexcel (writeStatisticsBlock), which advances ismexcel
// and sets xlnextrow. Needs escboo; does nothing but empty the result view in
// two-table mode.
void statistics(ProgramState &st, Dialogs &dialogs, std::int16_t stsnum, std::int16_t &ismexcel,
                std::int16_t isnexcel, std::int16_t isoexcel);

// The statistics of column statistictt for the report batches: the listed
// values become the key list statlist (statlistcount keys). Needs escboo and
// one-table mode, else changes nothing but the result view.
void statistitt(ProgramState &st, Dialogs &dialogs, std::int16_t statistictt);

} // namespace tovaq
