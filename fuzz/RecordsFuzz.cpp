// The record query and the split with every table operation: every record a
// query selects is a whole line of the table that holds the query, and the
// split's cells are the record's fields.
#include "FuzzSupport.h"

#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "state/ProgramState.h"
#include "tables/OperationButtons.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

using namespace tovaq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::programHome();
    fuzz::Input input(data, size);
    fuzz::FuzzDialogs dialogs(input);
    // One state for the whole run, as the program keeps one: building it
    // anew costs more than the operations.
    static ProgramState st;
    // Tables of CR LF lines, and a query within one line.
    QString query = input.text(16);
    query.remove(u'\r').remove(u'\n');
    const QString table = withCrLf(input.text(4096).remove(u'\r'));
    st.ui.wholeView.setText(table);
    st.ui.queryBox().setText(query);

    const auto records = static_cast<qsizetype>(query1(st, dialogs, query));
    // Each record, between its two TABs, is a whole line of the lower-cased
    // table holding the query; a record of two TABs ends the list.
    const QString lower = lcase(table);
    const QString wanted = lcase(trimLeftBlanks(query));
    const TextArray &rows = st.comp ? st.sugrows : st.sufrows;
    for (qsizetype k = 0; k < records; ++k) {
        FUZZ_CHECK(rows[k].size() > 2 && rows[k].startsWith(u'\t') && rows[k].endsWith(u'\t'));
        const QString record = rows[k].mid(1, rows[k].size() - 2);
        FUZZ_CHECK(record.contains(wanted) && !record.contains(u'\r'));
        bool wholeLine = false;
        for (qsizetype p = lower.indexOf(record); p >= 0 && !wholeLine; p = lower.indexOf(record, p + 1))
            wholeLine = (p == 0 || (p >= 2 && lower[p - 2] == u'\r')) &&
                        (p + record.size() == lower.size() || lower[p + record.size()] == u'\r');
        FUZZ_CHECK(wholeLine);
    }
    FUZZ_CHECK(records == 0 || rows[records] == QStringLiteral("\t\t"));
    devision1(st, dialogs);

    // Every operation button, in an order the input chooses.
    for (int step = 0; step < 4 && !input.empty(); ++step) {
        paramWindow(st).box(input.number(6)).setText(input.text(8));
        Command9_Click(st, dialogs, input.number(7));
    }
    return 0;
}
