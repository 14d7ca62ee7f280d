/*
 * Each query picks a source file by its flag or path, loads it into the whole-text view through
 * sourceQuery, and hands the key to query1, whose count it returns. When no file is picked, the
 * key is searched in the text the view already holds.
 */
#include "reports/SourceQueries.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "state/ProgramState.h"
#include "tables/RecordQuery.h"

#include <utility>

namespace tovaq {

namespace {

// The source file a flag chooses, or nothing for the view's own text.
QString flagged(int qqrsn, const char *whenMinusOne, const char *whenZero = nullptr)
{
    // -1 picks the first name and 0 the second. Any other value, or 0 where no second name is
    // given as in query5, yields an empty path.
    const char *name = qqrsn == -1 ? whenMinusOne : qqrsn == 0 ? whenZero : nullptr;
    return name ? programFolder() + u'\\' + QString::fromUtf8(name) : QString();
}

// Loads `path` (when given) into the whole-text view and queries the key there.
std::optional<double> sourceQuery(ProgramState &st, Dialogs &dialogs, const QString &key, const QString &path)
{
    // The result view is reset before the load, so a failed load still leaves it holding only a
    // line break.
    st.ui.resultView.setText(QStringLiteral("\r\n"));
    if (!path.isEmpty()) {
        std::optional<QString> text = readWholeFile(path);
        // An empty file fails like a missing one, and st.X keeps the message's answer.
        if (!text || text->isEmpty()) {
            st.X = dialogs.message(QStringLiteral("打开文件失败！"), OkOnly, QStringLiteral("Tovaq之查询"));
            return std::nullopt;
        }
        st.ui.wholeView.setText(std::move(*text));
    }
    return query1(st, dialogs, key);
}

} // namespace

std::optional<double> query2(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, int qqrsn)
{
    return sourceQuery(st, dialogs, qqrs2, flagged(qqrsn, "3139.txt", "3138.txt"));
}

std::optional<double> query3(ProgramState &st, Dialogs &dialogs, const QString &qqrs3, int qqrsn)
{
    return sourceQuery(st, dialogs, qqrs3, flagged(qqrsn, "3137.txt", "保留.txt"));
}

std::optional<double> query5(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, int qqrsn)
{
    return sourceQuery(st, dialogs, qqrs2, flagged(qqrsn, "3158.txt"));
}

std::optional<double> query7(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, const QString &path)
{
    return sourceQuery(st, dialogs, qqrs2, path);
}

} // namespace tovaq
