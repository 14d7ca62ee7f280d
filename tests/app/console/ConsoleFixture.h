#pragma once

#include "app/Form1.h"
#include "state/ProgramState.h"
#include "support/ForwardingDialogs.h"
#include "support/ProgramFolderTest.h"

#include <QStringList>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tovaq::test {

// Dialogs that pass every prompt on to the scripted ones, but fail with an
// exception on one chosen message, as a block that breaks half-way would.
class FailingDialogs : public ForwardingDialogs {
public:
    using ForwardingDialogs::ForwardingDialogs;
    QString failOn;

    int message(const QString &text, int style, const QString &title) override
    {
        if (!failOn.isEmpty() && text == failOn)
            throw std::runtime_error("disk full");
        return ForwardingDialogs::message(text, style, title);
    }
};

// The main window after start-up, driven through its query box with real key
// events.
class ConsoleTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        form = std::make_unique<Form1>(st, failing, 28800);
    }
    void TearDown() override
    {
        form.reset();
        ProgramFolderTest::TearDown();
    }

    QWidget *queryBox() const { return form->Text1[1]; }
    QString boxText() { return st.ui.queryBox().text(); }
    // The box holds the text as a clerk leaves it after typing: caret at its end.
    void setBox(const QString &text)
    {
        st.ui.queryBox().setText(text);
        st.ui.queryBox().setSelStart(text.size());
    }
    void key(char c) { QTest::keyClick(queryBox(), c); }
    void keys(const QString &text) { QTest::keyClicks(queryBox(), text); }
    void esc() { QTest::keyClick(queryBox(), Qt::Key_Escape); }
    void enter() { QTest::keyClick(queryBox(), Qt::Key_Return); }

    // A table as the whole-text view's text, each line ended by CR LF.
    void load(const QStringList &lines)
    {
        st.ui.wholeView.setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // Esc on the query text: the closing hint follows.
    void escQuery(const QString &query)
    {
        setBox(query);
        dialogs.expectMessage(Hint, QStringLiteral("Tovaq "));
        esc();
    }
    // Esc and q on the query text: the table in hand is queried and split.
    void escAndQ(const QString &query)
    {
        escQuery(query);
        key('q');
    }
    void setBoxes(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            paramWindow(st).box(i).setText(texts[i]);
    }
    QByteArray file(const QString &name) const { return readRaw(name); }
    static QByteArray lines(const QStringList &l)
    {
        QString text;
        for (const QString &s : l)
            text += s + QStringLiteral("\r\n");
        return ansi(text);
    }
    static QString rec(const QString &line) { return u'\t' + line + u'\t'; }
    QString resultView() const { return st.ui.resultView.text(); }

    static inline const QString Hint =
        QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。");
    // The paragraph search's help question.
    static inline const QString SearchHelp =
        QStringLiteral("请在“查寻条件框”中输入要查寻的字符串；\r\n"
                       "在“数目框”中输入隔离符，例如以段落标记来分割查寻的结果，则输入为“。”加上回车符。");
    static inline const QByteArray ResetLine = QByteArrayLiteral("\r\r\n");

    ProgramState st;
    FailingDialogs failing{dialogs};
    std::unique_ptr<Form1> form;
};

} // namespace tovaq::test
