/*
 * Tests the "An …" commands typed into the console box and confirmed with Enter, using the batch
 * fixture. Most commands first ask for a folder, store it in tr and create it through the drive
 * mapping. They then show a notice and either call a run from form->runs or start a batch timer.
 * The runs are replaced by stubs, or by the real reportRuns(), so each test can see the state a
 * command hands to its run. Other tests cover refusals that must come before the folder prompt,
 * key-list limits, a run that repaints without handling other events, and the character statistic.
 * The dialog expectations are queued in the order the command shows them.
 */
#include "app/ReportRunsTable.h"
#include "app/reports/BatchFixture.h"
#include "office/XlsxFixture.h"

#include <QCloseEvent>
#include <QDir>
#include <QTimer>

using namespace tovaq;

namespace {

class TypedCommandsTest : public test::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        // The designer line's query and key column, as the designer load puts them.
        form->runs.Opensesame = [](ProgramState &s, const QString &line) {
            // Only the first and last '*' fields are used: for "sel*-1*2" the query is "sel", the
            // key column is "2", and "-1" is ignored.
            const QStringList fields = line.split(u'*');
            designer(s).text3().setText(fields.first());
            designer(s).text4().setText(fields.last());
        };
    }
    void expectConsoleMessage(const QString &text, int answer = AnswerOk)
    {
        dialogs.expectMessage(text, QStringLiteral("Tovaq之查询"), answer);
    }
    // %2 appears twice, so the program folder fills both places. %3 is the parameter file name
    // that follows it.
    QString sesameInformation(QChar which, const QString &file) const
    {
        return QStringLiteral(
                   "An testsesame "
                   "%1可以读取保存在%2\\%3的参数信息，按照%2/designer%1.xlsx设计模板，报表自动化！")
            .arg(which)
            .arg(programFolder(), file);
    }
    void expectSesameNotice()
    {
        expectConsoleMessage(
            QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                           "并将其更名为3159.txt，并保存在此安装目录下") +
            programFolder() + QStringLiteral("。"));
    }
    // A refusal, when given, is expected with the stop sentence appended. The prompt answer itself
    // goes through expectInput.
    void runOrder(const QString &answer, const QString &refusal = QString())
    {
        setBox(QStringLiteral("An order"));
        dialogs.expectInput(FolderPrompt, QStringLiteral("Query of the tovaq"), answer);
        if (!refusal.isEmpty())
            dialogs.expectMessage(refusal + QStringLiteral("\r\n本次命令已停止，请重新输入路径。"),
                                  QStringLiteral("Query of the tovaq"));
        enter();
    }
    static inline const QString DefaultFolder = QStringLiteral("d:\\Atovaq output\\");
};

TEST_F(TypedCommandsTest, TheFolderPromptSetsTrAndMakesItsFolder)
{
    load({QStringLiteral("4900\ta"), QStringLiteral("4900\tb"), QStringLiteral("x")});
    int runs = 0;
    form->runs.excelbijiaok = [&](ProgramState &s, Dialogs &) {
        ++runs;
        EXPECT_EQ(s.designrows, 2);
        EXPECT_EQ(s.SUF.cell(1, 2), QStringLiteral("b"));
    };
    // Empty (also Cancel): the default folder.
    runOrder(QString());
    EXPECT_EQ(dialogs.lastInputDefault(), DefaultFolder);
    EXPECT_EQ(st.tr, DefaultFolder);
    EXPECT_TRUE(QDir(drives() + QStringLiteral("/d/Atovaq output")).exists());
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
    EXPECT_EQ(st.forexel, QStringLiteral("Tovaq  14:02:11←start:"));
    // runstart comes from the fixture clock, so the caption time above is fixed.
    EXPECT_EQ(st.runstart, st.clock.now());
    EXPECT_EQ(runs, 1);
    // A Windows path gets its "\" and the whole path is made through the drive mapping.
    runOrder(QStringLiteral("x:\\out\\deep"));
    EXPECT_EQ(st.tr, QStringLiteral("x:\\out\\deep\\"));
    EXPECT_TRUE(QDir(drives() + QStringLiteral("/x/out/deep")).exists());
    // An absolute path of this system.
    runOrder(home(QStringLiteral("reports")));
    // A path of this system also gets a '\' appended.
    EXPECT_EQ(st.tr, home(QStringLiteral("reports")) + u'\\');
    EXPECT_TRUE(QDir(home(QStringLiteral("reports"))).exists());
    EXPECT_EQ(runs, 3);
}

TEST_F(TypedCommandsTest, AFolderThatCannotBeMadeEndsTheCommand)
{
    load({QStringLiteral("4900\ta")});
    form->runs.excelbijiaok = [](ProgramState &, Dialogs &) { ADD_FAILURE() << "the run must not start"; };
    // This earlier folder must survive both refusals below.
    st.tr = QStringLiteral("d:\\earlier\\");
    // A path with no drive that is not absolute is refused. The message already shows the added
    // '\'.
    runOrder(QStringLiteral("out"),
             QStringLiteral("存储路径须带盘符（如 d:\\Atovaq output\\）或为绝对路径：out\\"));
    // A plain file named "file" under x: makes it impossible to create x:\file\sub.
    QDir().mkpath(drives() + QStringLiteral("/x"));
    QFile blocker(drives() + QStringLiteral("/x/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runOrder(QStringLiteral("x:\\file\\sub"),
             QStringLiteral("无法建立存储路径：x:\\file\\sub\\（路径中的一部分不是文件夹）"));
    EXPECT_EQ(st.tr, QStringLiteral("d:\\earlier\\"));
    EXPECT_EQ(caption(), QStringLiteral("Tovaq"));
    // The refused relative path created no folder under home either.
    EXPECT_FALSE(exists(QStringLiteral("out")));
}

TEST_F(TypedCommandsTest, TheRepairSheetRunsTakeTheirSlots)
{
    form->runs = reportRuns();
    load({QStringLiteral("4900\ta\tsn001")});
    paramWindow(st).box(5).setText(QStringLiteral("3"));
    setBox(QStringLiteral("An keptfile"));
    // The prompt is answered with the default folder.
    dialogs.expectInput(FolderPrompt, QStringLiteral("Query of the tovaq"), DefaultFolder);
    expectConsoleMessage(QStringLiteral("它可以通过打开所有文件，是否包含有源数据表中某列的数组元素，"
                                        "相当于在某个文件夹中同时建立了多个搜索条件！"));
    // The file sorting run asks for its folder: cancelled, it moves nothing.
    dialogs.expectOpenFile(QString());
    enter();
    EXPECT_EQ(st.tr, DefaultFolder);
}

// Records, while it lives, the caption at each paint of any widget.
class PaintedCaptions : public QObject {
public:
    explicit PaintedCaptions(const TextBoxModel &caption) : m_caption(caption)
    {
        // Filtering the application object sees the events of every object, so paints of any
        // widget are caught.
        QCoreApplication::instance()->installEventFilter(this);
    }
    QStringList captions;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            captions << m_caption.text();
        // Returning false leaves each event to its receiver, so painting is not blocked.
        return false;
    }

private:
    // A reference is held, so the caption model must outlive this recorder.
    const TextBoxModel &m_caption;
};

TEST_F(TypedCommandsTest, ARepairRunRepaintsItsProgressAndStartsNothingMeanwhile)
{
    form->runs = reportRuns();
    // Paint events only occur once the window is shown and exposed.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString sheets = drives() + QStringLiteral("/d/sheets/");
    for (const char *name : {"a.xlsx", "b.xlsx"})
        writeRaw(sheets + QString::fromLatin1(name),
                 test::zipOf(test::oneSheetParts("<row r=\"12\"><c r=\"A12\"><v>5</v></c></row>")));
    load({QStringLiteral("200\t5\tf3\tf4\tf5\tp6\tp7")});
    // Waiting when the run starts: a timer's tick and a request to close the window.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    QCoreApplication::postEvent(form.get(), new QCloseEvent);
    // Built after showing the window, it records only the paints that happen during the command.
    const PaintedCaptions painted(st.ui.caption);
    command(QStringLiteral("An prices"), [&] { dialogs.expectOpenFile(sheets + QStringLiteral("a.xlsx")); });
    EXPECT_TRUE(exists(drives() + QStringLiteral("/d/Atovaq output/Ab.xlsx")));
    // The window was painted after the first workbook, with its progress caption.
    EXPECT_TRUE(painted.captions.contains(QStringLiteral("Tovaq  14:02:11←start: 1 →14:02:11→：0 秒/张。")))
        << painted.captions.join(u'|').toStdString();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(TypedCommandsTest, AnWithoutACommandWordAsksNothingAndMakesNoFolder)
{
    // "Answer" only begins with "An", so no command word follows and no folder prompt appears.
    setBox(QStringLiteral("Answer An ordre"));
    // No folder prompt: the press goes on to the search, whose help is declined.
    dialogs.expectMessage(SearchHelp, QStringLiteral("Tovaq "), AnswerNo);
    enter();
    EXPECT_TRUE(st.tr.isEmpty());
    EXPECT_EQ(caption(), QStringLiteral("Tovaq"));
}

TEST_F(TypedCommandsTest, AnDocketCancelledAtItsNoticeChangesNothingButTr)
{
    load({QStringLiteral("4900\tx\tr1")});
    // Pre-set values that the cancelled command must leave as they were.
    st.statlist.set(0, QStringLiteral("old"));
    st.statlistcount = 1;
    st.forexel = QStringLiteral("earlier");
    command(QStringLiteral("An docket"), [this] {
        expectConsoleMessage(
            QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                           "并将其更名为3139.txt，并保存在此安装目录下") +
                programFolder() +
                QStringLiteral("在此目录下，还应有，更名为3137.txt，3138.txt的辅助数据表文件。"),
            AnswerCancel);
    });
    // tr was set by the folder prompt before the notice, so it is the one thing that changes.
    EXPECT_EQ(st.tr, DefaultFolder);
    EXPECT_EQ(st.statlist.at(0), QStringLiteral("old"));
    EXPECT_EQ(st.statlistcount, 1);
    EXPECT_EQ(st.forexel, QStringLiteral("earlier"));
    EXPECT_EQ(caption(), QStringLiteral("Tovaq"));
    EXPECT_FALSE(st.escboo);
    EXPECT_FALSE(exists(QStringLiteral("betweenp.txt")));
    EXPECT_FALSE(batchRunning(st));
}

TEST_F(TypedCommandsTest, AnTestsesameAWithoutItsTemplateBuildsTheKeyListAndStartsNoTimer)
{
    // The query "sel" matches two rows, giving the keys k1 and k2 from column 2.
    load({QStringLiteral("sel\tk1"), QStringLiteral("sel\tk2"), QStringLiteral("other\tk3")});
    writeAnsi(QStringLiteral("automation.bin"), QStringLiteral("sel*-1*2\r\n"));
    command(QStringLiteral("An testsesame A"), [this] {
        expectConsoleMessage(sesameInformation(u'A', QStringLiteral("automation.bin")));
        expectSesameNotice();
        expectConsoleMessage(
            programFolder() +
            QStringLiteral("\\designerA.xlsx文件不存在，请先将需要设计的EXCEL 样本文件复制到安装目录下，"
                           "并更名为designerA.xlsx"));
    });
    // The key list is built even though the missing template ends the command, yet timer 7 stays
    // off.
    EXPECT_EQ(st.statlistcount, 2);
    EXPECT_EQ(st.statlist.at(1), QStringLiteral("k2"));
    EXPECT_FALSE(timerOn(7));
    EXPECT_EQ(caption(), QStringLiteral("Tovaq"));

    // With the template there the batch starts.
    writeRaw(QStringLiteral("designerA.xlsx"), QByteArrayLiteral("template"));
    command(QStringLiteral("An testsesame A"), [this] {
        expectConsoleMessage(sesameInformation(u'A', QStringLiteral("automation.bin")));
        expectSesameNotice();
    });
    EXPECT_TRUE(timerOn(7));
    // A cursor of -1 means that the batch has not taken its first key yet.
    EXPECT_EQ(st.batchcursor, -1);
}

TEST_F(TypedCommandsTest, AMissingParameterFileOrKeyColumnEndsTheCommandBeforeTheQuery)
{
    load({QStringLiteral("query\tk1")});
    command(QStringLiteral("An testdocket"), [this] {
        expectConsoleMessage(programFolder() + QStringLiteral("\\automation.bin不存在！请退出。"));
    });
    EXPECT_FALSE(st.escboo);
    // "x\r\n" is not a number, while 0 and 100 lie outside 1..99. The message shows each value
    // trimmed, so "x\r\n" appears as "x".
    for (const QString &column : {QStringLiteral("x\r\n"), QStringLiteral("0"), QStringLiteral("100")}) {
        writeAnsi(QStringLiteral("automation.bin"), QStringLiteral("query*") + column);
        command(QStringLiteral("An testdocket"), [&] {
            expectConsoleMessage(QStringLiteral(" 请注意：\r\n报表设计器“1”框中的关键字段列数“") +
                                 column.trimmed() +
                                 QStringLiteral("”不是1到99之间的整数，请在报表设计器中更改后重试。"));
        });
        EXPECT_FALSE(st.escboo);
        EXPECT_FALSE(timerOn(4));
    }
    // A valid column starts timer 4, and the first key comes from column 2.
    writeAnsi(QStringLiteral("automation.bin"), QStringLiteral("query*2\r\n"));
    command(QStringLiteral("An testdocket"));
    EXPECT_TRUE(timerOn(4));
    EXPECT_EQ(st.statlist.at(0), QStringLiteral("k1"));
}

TEST_F(TypedCommandsTest, OneBatchAtATimeAndNoneInTwoTableModeRefusedBeforeTheFolderPrompt)
{
    load({QStringLiteral("不可修复\tk1"), QStringLiteral("自制品\tf2")});
    setBox(QStringLiteral("An dockword"));
    dialogs.expectInput(FolderPrompt, QStringLiteral("Query of the tovaq"), QStringLiteral("x:\\first"));
    expectConsoleMessage(WordNotice + programFolder());
    enter();
    ASSERT_TRUE(timerOn(5));
    const double count = st.statlistcount;
    // No folder prompt: the running batch keeps its folder and no other is made.
    const auto refused = [this](const char *command, const QString &why) {
        setBox(QString::fromUtf8(command));
        expectConsoleMessage(why);
        enter();
    };
    const QString running = QStringLiteral(
        " 温情提示：\r\n报表自动化正在进行中，请在窗口标题显示Complete之后再启动新的报表自动化。");
    for (const char *c : {"An dandocket", "An Excelfile"})
        refused(c, running);
    EXPECT_EQ(st.tr, QStringLiteral("x:\\first\\"));
    // The refused commands created no folder beside "first".
    EXPECT_EQ(QDir(drives() + QStringLiteral("/x")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("first")});
    EXPECT_FALSE(timerOn(9));
    EXPECT_FALSE(timerOn(10));
    // The running batch's key list was not rebuilt.
    EXPECT_EQ(st.statlistcount, count);

    // Stopping the batch moves the refusal to the comp check.
    st.ui.batchTimer(5).setEnabled(false);
    st.comp = true;
    for (const char *c : {"An bendocket", "An label"})
        refused(c, QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后再进行报表自动化。"));
    EXPECT_FALSE(batchRunning(st));
    EXPECT_EQ(st.tr, QStringLiteral("x:\\first\\"));
}

TEST_F(TypedCommandsTest, AFullKeyListEndsTheCommand)
{
    QStringList lines;
    // Each record carries its own key in column 15, so the number of distinct keys equals
    // KeySlots.
    for (int i = 0; i < KeySlots; ++i)
        lines << QStringLiteral("不可修复\tf2\tf3\tf4\tf5\tf6\tf7\tf8\tf9\tf10\tf11\tf12\tf13\tf14\tk%1")
                     .arg(i);
    load(lines);
    command(QStringLiteral("An dockword"), [this] {
        expectConsoleMessage(WordNotice + programFolder());
        expectConsoleMessage(
            QStringLiteral(" 请注意：\r\n关键字段共有10001个不同的值，超过了报表自动化的上限10000个，"
                           "请缩小查询范围后重试。"));
    });
    EXPECT_FALSE(timerOn(5));
}

TEST_F(TypedCommandsTest, TheOneShotCommandsSetUpAndCallTheirRuns)
{
    // Two lines end in CRLF. The last line has none.
    st.ui.wholeView.setText(QStringLiteral("自制品\ta\r\n自制品\tb\r\nlast line without break"));
    QStringList calls;
    form->runs.excecopy7 = [&](ProgramState &s, Dialogs &) {
        // The caption is recorded at call time: it has no trailing space here, while after the
        // command it does.
        calls << QStringLiteral("excecopy7 %1 %2").arg(s.docketrows).arg(s.ui.caption.text());
    };
    form->runs.excelbijiaop88 = [&](ProgramState &s, Dialogs &) {
        calls << QStringLiteral("excelbijiaop88 %1").arg(s.designrows);
    };
    command(QStringLiteral("An wodben"), [this] { expectConsoleMessage(WordNotice + programFolder()); });
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
    command(QStringLiteral("An keptfile"), [this] {
        expectConsoleMessage(QStringLiteral("它可以通过打开所有文件，是否包含有源数据表中某列的数组元素，"
                                            "相当于在某个文件夹中同时建立了多个搜索条件！"));
    });
    // Every line that ends with a line break.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("excecopy7 2 Tovaq"), QStringLiteral("excelbijiaop88 2")}));
}

TEST_F(TypedCommandsTest, AnSesameOpenNeedsAKeyInHand)
{
    load({QStringLiteral("sel\tk1")});
    writeAnsi(QStringLiteral("automation2.bin"), QStringLiteral("sel*2\r\n"));
    int fills = 0;
    form->runs.excelbijiaopt = [&](ProgramState &s, Dialogs &) {
        ++fills;
        EXPECT_EQ(s.designrows, 1);
    };
    const QString noKey = QStringLiteral(
        " 温情提示：\r\nAn Sesame Open 按照当前关键字列表中的关键字更新，但现在没有可用的关键字。"
        "请先用An testsesame A 或 An testsesame B 建立关键字列表后重试。");
    // With no key list yet, the command is refused and the fill run is not called.
    command(QStringLiteral("An Sesame Open"), [&] { expectConsoleMessage(noKey); });
    EXPECT_EQ(fills, 0);

    // A key list left by "An testsesame B" without its template: the key at cursor 0.
    command(QStringLiteral("An testsesame B"), [this] {
        expectConsoleMessage(sesameInformation(u'B', QStringLiteral("automation2.bin")));
        expectSesameNotice();
        expectConsoleMessage(
            programFolder() +
            QStringLiteral("\\designerB.xlsx文件不存在，请先将需要设计的EXCEL 样本文件复制到安装目录下，"
                           "并更名为designerB.xlsx"));
    });
    ASSERT_EQ(st.batchcursor, 0);
    st.folderlocked = -1;
    command(QStringLiteral("An Sesame Open"), [this] {
        expectConsoleMessage(
            QStringLiteral("An Sesame Open 可以读取保存在") + programFolder() +
            QStringLiteral("\\automation2.bin的参数信息，通过依次打开多个或者单个excel文件，批量更新！"));
    });
    EXPECT_EQ(fills, 1);
    // The folder lock survives Sesame Open, unlike An tomation below.
    EXPECT_EQ(st.folderlocked, -1);
    EXPECT_EQ(caption(), QStringLiteral("Tovaq "));
}

TEST_F(TypedCommandsTest, AnTomationClearsTheFolderLockBeforeItsNotice)
{
    st.folderlocked = -1;
    command(QStringLiteral("An tomation"), [this] {
        expectConsoleMessage(QStringLiteral("An tomation 可以读取保存在") + programFolder() +
                             QStringLiteral("\\automation3.bin的参数信息，通过依次打开多个或单个excel文件，"
                                            "实时对照更新，完善测试报表分析设计。"));
        expectConsoleMessage(
            QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                           "并将其更名为3160.txt，并保存在此安装目录下") +
                programFolder() + QStringLiteral("在此目录下."),
            AnswerCancel);
    });
    // The lock is reset to 0 even though the second notice is cancelled, and timer 8 stays off.
    EXPECT_EQ(st.folderlocked, 0);
    EXPECT_FALSE(timerOn(8));
}

TEST_F(TypedCommandsTest, AnStatisticListsEveryCharacter)
{
    st.ui.wholeView.setText(QStringLiteral("ab"));
    setBox(QStringLiteral("An statistic"));
    enter();
    // Each character gets its 1-based position after "\t*", and each line ends in "\r\r\n".
    EXPECT_EQ(file(QStringLiteral("3150.txt")), QByteArrayLiteral("a\t*1\r\r\nb\t*2\r\r\n"));
    st.ui.wholeView.setText(QStringLiteral("汉\r\n"));
    // The box still holds "An statistic", so each Enter runs the command again on the new text. CR
    // and LF are counted as characters.
    enter();
    EXPECT_EQ(file(QStringLiteral("3150.txt")),
              test::ansi(QStringLiteral("汉\t*1\r\r\n\r\t*2\r\r\n\n\t*3\r\r\n")));
    st.ui.wholeView.setText(QString());
    enter();
    // Empty text still rewrites the file, leaving it empty.
    EXPECT_TRUE(exists(QStringLiteral("3150.txt")));
    EXPECT_TRUE(file(QStringLiteral("3150.txt")).isEmpty());
}

} // namespace
