#pragma once

#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QStringList>

namespace tovaq::test {

// A program state with a table loaded as the whole-text view's text and a
// query typed into the query box.
class TablesTest : public ProgramFolderTest {
protected:
    void load(const QStringList &lines, const QString &query)
    {
        st.ui.wholeView.setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        st.ui.queryBox().setText(query);
    }
    // Bytes of a result file holding these lines, each ended by CR LF.
    static QByteArray fileOf(const QStringList &lines)
    {
        QString text;
        for (const QString &l : lines)
            text += l + QStringLiteral("\r\n");
        return ansi(text);
    }
    static QString rec(const QString &line) { return u'\t' + line + u'\t'; }
    // The query and the split of the table in hand, as the Esc and q buttons run them.
    void queryAndSplit(const QStringList &lines, const QString &query)
    {
        load(lines, query);
        query1(st, dialogs, query);
        devision1(st, dialogs);
    }
    // The parameter window's six boxes.
    void setBoxes(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            paramWindow(st).box(i).setText(texts[i]);
    }
    QString resultView() const { return st.ui.resultView.text(); }

    ProgramState st;
};

} // namespace tovaq::test
