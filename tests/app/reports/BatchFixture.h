#pragma once

#include "app/console/ConsoleFixture.h"
#include "platform/Paths.h"
#include "reports/BatchDriver.h"
#include "reports/ReportRuns.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace tovaq::test {

// Dialogs in which each message box lets a batch tick run before it is
// answered, as a modal box's event loop does.
class TickingDialogs : public ForwardingDialogs {
public:
    TickingDialogs(Dialogs &inner, std::function<void()> tick)
        : ForwardingDialogs(inner), m_tick(std::move(tick))
    {
    }
    int message(const QString &text, int style, const QString &title) override
    {
        m_tick();
        return ForwardingDialogs::message(text, style, title);
    }

private:
    std::function<void()> m_tick;
};

// The console with its batches: commands typed into the query box, the
// timers ticked by hand on a clock the test sets.
class BatchTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        setClock(14, 2, 11);
    }
    void setClock(int h, int m, int s, int dayOffset = 0)
    {
        st.clock.set(QDateTime(QDate(2026, 12, 14).addDays(dayOffset), QTime(h, m, s)));
    }
    // A record of `fields` TAB-separated fields: `tag` first, `key` in field `keyField`.
    static QString record(const QString &tag, const QString &key, int keyField = 15)
    {
        QStringList f;
        for (int i = 1; i <= keyField; ++i)
            f << QStringLiteral("f%1").arg(i);
        f[0] = tag;
        f[keyField - 1] = key;
        return f.join(u'\t');
    }
    // Enter on a report command: the folder prompt answered with the default,
    // then the command's own prompts as `prompts` queues them.
    void command(const QString &text, const std::function<void()> &prompts = {})
    {
        setBox(text);
        dialogs.expectInput(FolderPrompt, QStringLiteral("Query of the tovaq"), QString());
        if (prompts)
            prompts();
        enter();
    }
    // "An dockword" on the records in the view, its notice answered OK.
    void dockword()
    {
        command(QStringLiteral("An dockword"), [this] {
            dialogs.expectMessage(WordNotice + programFolder(), QStringLiteral("Tovaq之查询"), AnswerOk);
        });
    }
    void tick(int timer) { batchTick(st, failing, form->runs, timer); }
    bool timerOn(int timer) { return st.ui.batchTimer(timer).isEnabled(); }
    QString caption() const { return st.ui.caption.text(); }
    // A writer that keeps each key it was handed (SUF column 15 of row 0) and
    // answers `outcome`.
    void recordingWriter(int timer, KeyOutcome outcome = KeyOutcome::Written)
    {
        form->runs.writer(timer) = [this, outcome](ProgramState &s, Dialogs &) {
            written << s.SUF.cell(0, 15) + u'/' + QString::number(s.docketrows);
            return outcome;
        };
    }

    static inline const QString WordNotice = QStringLiteral(
        "欢迎使用word自动化报表，首先请确认是否已经打开源数据报表.txt文件，并将其更名为3158.txt，"
        "并保存在此安装目录下");
    static inline const QString FolderPrompt =
        QStringLiteral("请输入An化文件的存储 路径(默认为：d:\\Atovaq output\\)：");
    QStringList written;
};

} // namespace tovaq::test
