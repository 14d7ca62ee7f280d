#include "app/reports/BatchFixture.h"
#include "office/OfficeSpreadsheets.h"
#include "office/XlsxFixture.h"
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairRuns.h"
#include "reports/DesignerFills.h"
#include "support/FreeIds.h"
#include "tables/StatisticsWorkbook.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tovaq;

namespace {

// An output folder that another user made first in a folder where everyone
// may make one (as in /tmp): the program does not take it for its own.
class StrangersOutputFolderTest : public test::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        const QString shared = home(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        strangers = QFileInfo(shared).canonicalFilePath() + QStringLiteral("/Atovaq output");
        ASSERT_TRUE(QDir().mkpath(strangers));
        ASSERT_EQ(::chown(QFile::encodeName(strangers).constData(), Stranger, Stranger), 0);
        typed = strangers + u'\\';
    }
    QString reason() const
    {
        return QStringLiteral(
                   "（%1 是另一个用户（%2）在共享的文件夹中先建立的文件夹，本程序不会把结果放进去）")
            .arg(strangers, test::userNamed(Stranger));
    }

    // A user no account of the machine is: the folder is given to no one.
    const uid_t Stranger = test::freeId(3);
    QString strangers; // the stranger's folder
    QString typed;     // the same as the clerk types an output folder
};

// Each run names the folder and the reason before it asks for anything, and
// nothing lands in the folder. Had a run gone on, the scripted dialogs would
// have met its file prompt, or the statistics copy been saved there.
TEST_F(StrangersOutputFolderTest, ARunSaysSoAndWritesNothingThere)
{
    writeRaw(home(QStringLiteral("z1.xlsx")), test::zipOf(test::oneSheetParts("")));
    DesignerModel &boxes = designer(st);
    for (int k = 0; k < 50; ++k) {
        boxes.text1(k).setText(QStringLiteral("-1"));
        boxes.text2(k).setText(QStringLiteral("-1"));
    }
    boxes.text1(1).setText(QStringLiteral("1"));
    boxes.text2(1).setText(QStringLiteral("1"));
    boxes.text4().setText(QStringLiteral("10"));
    st.folderlocked = 0; // the fills would ask for their folder
    st.tr = typed;
    OfficeSpreadsheets spreadsheets(dialogs);
    const QString console = QStringLiteral("Tovaq之查询");
    const struct {
        const char *run;
        QString title;
        std::function<void()> runs;
    } cases[] = {
        {"statistics copy", QStringLiteral("Tovaq"),
         [&] { EXPECT_FALSE(excelsaveas(st, dialogs, QDate(2026, 12, 14))); }},
        {"file sorting", QStringLiteral("Tovaq"), [&] { excelbijiaop88(st, dialogs); }},
        {"folder batch", console, [&] { excelFolderBatch(st, dialogs, spreadsheets, FolderBatchRun{}); }},
        {"designer fill", console,
         [&] { EXPECT_EQ(excelbijiaopt(st, dialogs, spreadsheets), KeyOutcome::BatchStopped); }},
        // The Excelfile pass ends the run, or it would say so again every second.
        {"key fill", console,
         [&] {
             st.ui.batchTimer(ExcelfileTimer).setEnabled(true);
             qqrs(st, dialogs, spreadsheets);
             EXPECT_FALSE(timerOn(ExcelfileTimer));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run);
        dialogs.expectMessage(QStringLiteral("无法使用输出文件夹 %1%2。").arg(typed, reason()), c.title);
        c.runs();
        EXPECT_TRUE(dialogs.allAnswered());
        EXPECT_TRUE(QDir(strangers).isEmpty());
    }
}

// The output folder prompt refuses the stranger's folder with the reason.
TEST_F(StrangersOutputFolderTest, ThePromptGivesTheReason)
{
    load({QStringLiteral("4900\ta")});
    form->runs.excelbijiaok = [](ProgramState &, Dialogs &) { ADD_FAILURE() << "the run must not start"; };
    setBox(QStringLiteral("An order"));
    dialogs.expectInput(FolderPrompt, QStringLiteral("Query of the tovaq"), typed);
    dialogs.expectMessage(QStringLiteral("无法建立存储路径：") + typed + reason() +
                              QStringLiteral("\r\n本次命令已停止，请重新输入路径。"),
                          QStringLiteral("Query of the tovaq"));
    enter();
    EXPECT_TRUE(st.tr.isEmpty());
}

} // namespace
