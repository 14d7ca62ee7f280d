/*
 * Checks the timer-driven report batches of the console. A command typed into the query box starts
 * a batch, and each hand-driven tick of its timer hands one key of st.statlist to the writer in
 * form->runs. A last tick then writes the Complete caption with OK or ERROR and switches the timer
 * off. Writers are replaced by lambdas that record the key, stop the batch, throw or show a
 * message. The test sets the clock itself, so the seconds in each caption are exact.
 */
#include "BatchFixture.h"

using namespace tovaq;

namespace {

class BatchDriverTest : public test::BatchTest {
protected:
    // Records tagged for "An dockword" with these keys, in the view and, unless
    // left out, in 3158.txt.
    void dockwordSource(const QStringList &keys, const QStringList &missing = {})
    {
        QStringList view, source;
        for (const QString &k : keys) {
            view << record(QStringLiteral("不可修复"), k);
            if (!missing.contains(k))
                source << view.last();
        }
        load(view);
        // Lines are joined by CR LF, and the file also ends with one.
        writeAnsi(QStringLiteral("3158.txt"), source.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    static QStringList keyNames(int n)
    {
        QStringList k;
        for (int i = 1; i <= n; ++i)
            k << QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        return k;
    }
};

TEST_F(BatchDriverTest, CaptionsOfATenKeyBatch)
{
    dockwordSource(keyNames(10));
    recordingWriter(5);
    dockword();
    ASSERT_TRUE(timerOn(5));
    // The window's Timer5 runs with it, once a second.
    QTimer *timer5 = form->findChild<QTimer *>(QStringLiteral("Timer5"));
    ASSERT_TRUE(timer5);
    EXPECT_TRUE(timer5->isActive());
    EXPECT_EQ(timer5->interval(), 1000);
    // Starting the batch counts the ten keys but leaves the cursor at -1 and batchitem at 1, and
    // the caption shows no progress yet.
    EXPECT_EQ(st.statlistcount, 10);
    EXPECT_EQ(st.batchcursor, -1);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
    const QString forexel = QStringLiteral("Tovaq  14:02:11←start:");
    EXPECT_EQ(st.forexel, forexel);

    for (int i = 0; i < 3; ++i)
        tick(5);
    // The fourth tick comes at 14:05:40, which is 209 seconds after the 14:02:11 start; 209 / 4
    // gives the 52.25 seconds per item in the caption.
    setClock(14, 5, 40);
    tick(5);
    EXPECT_EQ(caption(), forexel + QStringLiteral(" 3 →14:05:40→：52.25 秒/张。   →   6"));
    for (int i = 0; i < 7; ++i) // six more keys and the empty slot
        tick(5);
    EXPECT_TRUE(timerOn(5));
    // The twelfth tick closes the batch: 14:12:30 is 619 seconds after the start, and 619 / 11
    // rounds to 56.27.
    setClock(14, 12, 30);
    tick(5);
    EXPECT_EQ(caption(), forexel + QStringLiteral(" 10   Complete 14:12:30→：619 秒。→：56.27 秒/张。 OK !"));
    EXPECT_EQ(form->windowTitle(), caption());
    EXPECT_FALSE(timerOn(5));
    EXPECT_FALSE(timer5->isActive());
    // Closing puts the cursor and batchitem back to their resting values of -1 and 1.
    EXPECT_EQ(st.batchcursor, -1);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_TRUE(st.baobiaojc);
    QStringList expected;
    for (const QString &k : keyNames(10))
        expected << k + QStringLiteral("/1");
    // Every key reaches the writer once, in order, each with docketrows 1.
    EXPECT_EQ(written, expected);
    // A tick of a timer that is off does nothing.
    tick(5);
    EXPECT_EQ(st.batchcursor, -1);
}

TEST_F(BatchDriverTest, AKeyMissingFromItsSourceIsSkippedAndTheBatchEndsInError)
{
    dockwordSource({QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")},
                   {QStringLiteral("k2")});
    recordingWriter(5);
    dockword();
    for (int i = 0; i < 5; ++i)
        tick(5);
    // k2 never reaches the writer, not even with the cells of k1.
    EXPECT_EQ(written, (QStringList{QStringLiteral("k1/1"), QStringLiteral("k3/1")}));
    // The caption counts the two keys that were written, and the skipped key turns the result into
    // ERROR.
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !")));
    EXPECT_TRUE(caption().startsWith(st.forexel + QStringLiteral(" 2   Complete ")));
    EXPECT_FALSE(timerOn(5));
}

TEST_F(BatchDriverTest, AnEmptyKeyListClosesOnTheSecondTick)
{
    load({QStringLiteral("nothing tagged here")});
    recordingWriter(5);
    dockword();
    EXPECT_EQ(st.statlistcount, 0);
    // With no tagged records the first tick has nothing to hand on. The second tick closes the
    // batch at 2 seconds after 14:02:11, which also gives 2 seconds per item.
    tick(5);
    EXPECT_TRUE(timerOn(5));
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
    setClock(14, 2, 13);
    tick(5);
    EXPECT_EQ(caption(), st.forexel + QStringLiteral(" 0   Complete 14:02:13→：2 秒。→：2 秒/张。 OK !"));
    EXPECT_FALSE(timerOn(5));
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(BatchDriverTest, ATickDuringAMessageBoxReturnsWithoutMovingTheCursor)
{
    dockwordSource({QStringLiteral("k1"), QStringLiteral("k2")});
    dockword();
    QList<double> cursorsSeen;
    // Each message box first runs a nested tick, as a modal box's event loop would, and records
    // how far that tick moved the cursor.
    test::TickingDialogs ticking(failing, [&] {
        const double before = st.batchcursor;
        batchTick(st, failing, form->runs, 5);
        cursorsSeen << st.batchcursor - before;
    });
    // This writer shows a message, so every key it writes opens the way for a nested tick.
    form->runs.writer(5) = [&](ProgramState &s, Dialogs &d) {
        d.message(QStringLiteral("写好了 ") + s.SUF.cell(0, 15), OkOnly, QStringLiteral("Tovaq"));
        return KeyOutcome::Written;
    };
    dialogs.expectMessage(QStringLiteral("写好了 k1"), QStringLiteral("Tovaq"));
    batchTick(st, ticking, form->runs, 5);
    EXPECT_EQ(st.batchcursor, 0);
    dialogs.expectMessage(QStringLiteral("写好了 k2"), QStringLiteral("Tovaq"));
    batchTick(st, ticking, form->runs, 5);
    EXPECT_EQ(st.batchcursor, 1);
    // Both nested ticks left the cursor where they found it, while the outer ticks moved it to 0
    // and then to 1.
    EXPECT_EQ(cursorsSeen, (QList<double>{0, 0}));
    // Two keys written raise batchitem from 1 to 3.
    EXPECT_EQ(st.batchitem, 3);
    EXPECT_TRUE(st.baobiaojc);
}

TEST_F(BatchDriverTest, AnEmptySourceFileIsReportedAndItsKeySkipped)
{
    dockwordSource({QStringLiteral("k1")});
    recordingWriter(5);
    dockword();
    // The file is emptied after the batch has started, so the tick for k1 finds no source lines.
    writeRaw(QStringLiteral("3158.txt"), QByteArray());
    const QString viewBefore = st.ui.wholeView.text();
    int nestedTicks = 0;
    test::TickingDialogs ticking(failing, [&] {
        batchTick(st, failing, form->runs, 5);
        ++nestedTicks;
    });
    dialogs.expectMessage(QStringLiteral("打开文件失败！"), QStringLiteral("Tovaq之查询"));
    batchTick(st, ticking, form->runs, 5);
    // One nested tick ran during the failure message, yet the cursor still stands at 0.
    EXPECT_EQ(nestedTicks, 1);
    EXPECT_EQ(st.batchcursor, 0);
    // Never looked up in the text the view held before.
    EXPECT_EQ(st.ui.wholeView.text(), viewBefore);
    EXPECT_TRUE(written.isEmpty());
    // Two more ticks pass the empty slot and close the batch: no keys written, no seconds elapsed
    // on the unchanged clock, and ERROR for the skipped key.
    tick(5);
    tick(5);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 0   Complete 14:02:11→：0 秒。→：0 秒/张。 ERROR !")))
        << caption().toStdString();
}

TEST_F(BatchDriverTest, ABatchPastMidnightCountsItsSecondsAcrossTheDate)
{
    // The batch starts ten seconds before midnight, and the clock then moves to 0:00:01 on the
    // next day.
    setClock(23, 59, 50);
    dockwordSource({QStringLiteral("k1")});
    recordingWriter(5);
    dockword();
    setClock(0, 0, 1, 1);
    tick(5);
    // 11 seconds pass across the change of date, and 11 over one item gives 11.
    EXPECT_EQ(caption(), st.forexel + QStringLiteral(" 0 →0:00:01→：11 秒/张。   →   0"));
    tick(5);
    setClock(0, 0, 5, 1);
    tick(5);
    // Four more seconds make 15, and 15 / 2 gives 7.5. The hour is shown without a leading zero.
    EXPECT_EQ(caption(),
              QStringLiteral("Tovaq  23:59:50←start: 1   Complete 0:00:05→：15 秒。→：7.5 秒/张。 OK !"));
}

TEST_F(BatchDriverTest, AWriterThatStopsTheBatchLeavesItAtRest)
{
    dockwordSource({QStringLiteral("k1"), QStringLiteral("k2")});
    // The writer answers BatchStopped for the first key, so k2 is never handed over.
    recordingWriter(5, KeyOutcome::BatchStopped);
    dockword();
    tick(5);
    EXPECT_FALSE(timerOn(5));
    EXPECT_EQ(st.batchcursor, -1);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_TRUE(st.baobiaojc);
    // A batch stopped by its writer ends without the Complete caption.
    EXPECT_FALSE(caption().contains(QStringLiteral("Complete")));
    EXPECT_EQ(written, QStringList{QStringLiteral("k1/1")});
}

TEST_F(BatchDriverTest, AFailingWriterIsReportedAndEndsTheBatch)
{
    dockwordSource({QStringLiteral("k1"), QStringLiteral("k2")});
    // The writer throws while it holds a BatchLock. The tick must still report the exception text
    // and bring the batch to rest.
    form->runs.writer(5) = [](ProgramState &s, Dialogs &) -> KeyOutcome {
        BatchLock own(s); // a writer holds the lock too
        throw std::runtime_error("disk full");
    };
    dockword();
    // The exception text is placed inside a critical, OK-only message.
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n报表自动化（Timer5）出现错误：disk full\r\n"
                                         "报表自动化已经停止，请检查后重试。"),
                          QStringLiteral("Tovaq"), AnswerOk, OkOnly | Critical);
    tick(5);
    EXPECT_FALSE(timerOn(5));
    EXPECT_EQ(st.batchcursor, -1);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_TRUE(st.baobiaojc);
}

TEST_F(BatchDriverTest, AnEmptyWriterSlotWritesNothingAndEndsInError)
{
    // An empty std::function in the writer slot: the batch still ticks through and closes,
    // counting nothing.
    form->runs.writer(5) = {};
    dockwordSource({QStringLiteral("k1")});
    dockword();
    for (int i = 0; i < 3; ++i)
        tick(5);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 0   Complete 14:02:11→：0 秒。→：0 秒/张。 ERROR !")));
}

TEST_F(BatchDriverTest, TheDocketBatchCountsBothSourcesAndEmptiesTheTemplatesFirst)
{
    // Keys are column 3 of the "4900" records.
    load({QStringLiteral("4900\tx\tr1"), QStringLiteral("4900\ty\tr2")});
    // r1 has two lines in 3139.txt and one in 3138.txt, while r2 has a line in 3139.txt only.
    writeAnsi(QStringLiteral("3139.txt"), QStringLiteral("r1\ta\r\nr1\tb\r\nr2\tc\r\n"));
    writeAnsi(QStringLiteral("3138.txt"), QStringLiteral("r1\tsn1\r\n"));
    QStringList calls;
    form->runs.excelce2 = [&](ProgramState &, Dialogs &) { calls << QStringLiteral("excelce2"); };
    form->runs.writer(3) = [&](ProgramState &s, Dialogs &) {
        // Logs SUF cell (0, 2), totalcount and docketrows. For r1 these are sn1, 2 and 1, matching
        // its lines in 3138.txt and 3139.txt.
        calls << QStringLiteral("%1 %2 %3").arg(s.SUF.cell(0, 2)).arg(s.totalcount).arg(s.docketrows);
        return KeyOutcome::Written;
    };
    command(QStringLiteral("An docket"), [this] {
        dialogs.expectMessage(
            QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                           "并将其更名为3139.txt，并保存在此安装目录下") +
                programFolder() +
                QStringLiteral("在此目录下，还应有，更名为3137.txt，3138.txt的辅助数据表文件。"),
            QStringLiteral("Tovaq之查询"), AnswerOk, OkCancel);
    });
    // The docket batch runs on timer 3 rather than timer 5.
    ASSERT_TRUE(timerOn(3));
    for (int i = 0; i < 4; ++i)
        tick(3);
    // r2 has lines in 3139.txt but none in 3138.txt: skipped.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("excelce2"), QStringLiteral("sn1 2 1")}));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !")));
    // The view shows the source file of the latest look-up.
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("r1\tsn1\r\n"));
}

TEST_F(BatchDriverTest, TheExcelfilePassRunsUntilEveryRecordIsWritten)
{
    load({QStringLiteral("query\ta"), QStringLiteral("query\tb")});
    int passes = 0;
    form->runs.qqrs = [&](ProgramState &s, Dialogs &) {
        ++passes;
        // The pass records the folder and adds 2 to batchitem, as if both records had been
        // written.
        s.batchfolder = QStringLiteral("/books/"); // the folder the pass walked
        s.batchitem += 2;
    };
    // A cursor set beforehand, to show that the Excelfile command leaves it alone.
    st.batchcursor = 7;
    command(QStringLiteral("An Excelfile"), [this] {
        dialogs.expectMessage(
            QStringLiteral("它可以通过打开多个excel文档｛如：每个学生的成绩单，每人一张表格｝，"
                           "通过打开提取EXCELB表（行，列）｛如：学号｝；然后在SUF表｛如：学校考试总表｝"
                           "中查询到该数据行，｛如：该学号对应的考试成绩｝,然后将各科成绩转移到EXCEL"
                           "（其他行，其他列）中。注意：其中报表设计器左下角的“1”框中的数值为EXCEL 表"
                           "中最大的行数值，当设置为 1 时，代表每个EXCEL表中有且仅有1个元素与SUF表互动，"
                           "左上角为筛选数据。"),
            QStringLiteral("Tovaq之查询"));
    });
    // designrows takes the two loaded records, and batchitem starts from 0.
    EXPECT_EQ(st.designrows, 2);
    EXPECT_EQ(st.batchitem, 0);
    EXPECT_EQ(st.batchcursor, 7);
    ASSERT_TRUE(timerOn(9));
    tick(9);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(st.folderlocked, -1);
    // batchitem now equals designrows at 2, so the caption reads Complete2 with OK, and
    // folderlocked stays at -1.
    EXPECT_EQ(caption(), st.forexel + QStringLiteral("    Complete2 14:02:11→： OK !"));
    // The next tick runs no second pass; it switches the timer off and sets folderlocked back to
    // 0.
    tick(9);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(timerOn(9));
    EXPECT_EQ(st.folderlocked, 0);
}

} // namespace
