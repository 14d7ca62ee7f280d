#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Form4.h"
#include "app/Twips.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace tovaq;

namespace {

class StartupTest : public test::ProgramFolderTest {};

TEST_F(StartupTest, StartStateShowsStartText)
{
    writeAnsi(QStringLiteral("coclus.txt"), QStringLiteral("欢迎\r\n第二行\n"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // The start file mixes CR LF with a lone LF, and both come out as CR LF in the view model.
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("欢迎\r\n第二行\r\n"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("查寻条件"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("数目"));
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("页数"));
    EXPECT_EQ(st.ui.pageSizeBox().text(), QStringLiteral("1000"));
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq"));

    // Exactly the whole-text view shows; the hidden controls stay hidden.
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_FALSE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.resultView.isVisible());
    EXPECT_FALSE(st.ui.text1[0]->isVisible());
    EXPECT_FALSE(st.ui.text1[3]->isVisible());
    for (QWidget *w : {static_cast<QWidget *>(f.Command3), static_cast<QWidget *>(f.Command2[6]),
                       static_cast<QWidget *>(f.Command2[7]), static_cast<QWidget *>(f.Frame1),
                       static_cast<QWidget *>(f.Frame2), static_cast<QWidget *>(f.Frame3),
                       static_cast<QWidget *>(f.Frame4)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // Every timer in the array starts stopped.
    for (QTimer *t : f.Timer1)
        EXPECT_FALSE(t->isActive());
    EXPECT_FALSE(st.ui.option1.value() || st.ui.option2.value() || st.ui.option3.value());
    EXPECT_FALSE(f.RichTextBox2->wordWrap());
    EXPECT_TRUE(f.RichTextBox1->wordWrap());
    EXPECT_FALSE(f.RichTextBox3->wordWrap());

    // Flags and state.
    EXPECT_TRUE(st.resizebo);
    EXPECT_TRUE(st.baobiaojc);
    EXPECT_TRUE(st.disp);
    EXPECT_FALSE(st.escboo || st.comp || st.subtraction || st.bo || st.boyong);
    EXPECT_EQ(st.printfolderlocked, 0);
    EXPECT_EQ(st.exitconfirmed, 0);
    EXPECT_EQ(st.designershown, 0);
    EXPECT_TRUE(st.tr.isEmpty());

    // Both secondary windows are loaded and hidden; every coordinate box holds "-1".
    EXPECT_TRUE(st.ui.paramWindow.isLoaded());
    EXPECT_FALSE(st.ui.paramWindow.isVisible());
    // infieldstart holds a string and infieldend a number, and each keeps the value set at start.
    EXPECT_EQ(st.infieldstart, QStringLiteral("11"));
    EXPECT_EQ(st.infieldend, 10);
    EXPECT_TRUE(st.ui.designer.isLoaded());
    EXPECT_FALSE(st.ui.designer.isVisible());
    // All 50 pairs of coordinate boxes are checked, plus the two single boxes.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(st.ui.designer.text1(i).text(), QStringLiteral("-1"));
        EXPECT_EQ(st.ui.designer.text2(i).text(), QStringLiteral("-1"));
    }
    EXPECT_EQ(st.ui.designer.text3().text(), QStringLiteral("query"));
    EXPECT_EQ(st.ui.designer.text4().text(), QStringLiteral("1"));

    // The default output folder is made through the drive mapping.
    EXPECT_TRUE(QFileInfo(drives() + QStringLiteral("/d/Atovaq output")).isDir());
}

TEST_F(StartupTest, MissingStartFilesAreSkippedSilently)
{
    // No coclus.txt, no 123.jpg, no font files; a second start finds the folder made.
    QDir().mkpath(drives() + QStringLiteral("/d/Atovaq output"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // Without coclus.txt the view keeps its design text, just as with an empty file in the next
    // test.
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("RichTextBox2"));
    EXPECT_TRUE(f.picture.isNull());
    EXPECT_TRUE(st.resizebo);
}

TEST_F(StartupTest, EmptyStartTextKeepsTheDesignText)
{
    writeRaw(QStringLiteral("coclus.txt"), QByteArray());
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("RichTextBox2"));
    // Both the model and the widget keep the design text, so an empty file replaces neither.
    EXPECT_EQ(f.RichTextBox2->toPlainText(), QStringLiteral("RichTextBox2"));
}

TEST(ScreenFitTest, WindowGrowsUntilTheResultViewIsWideEnough)
{
    struct Case {
        float screen;
        float width;
        float base;
        float factor;
    } cases[] = {
        {28800, 14400, 12960, 1.1f},    // the first pass is wide enough
        {17001, 13092.5f, 12960, 1.1f}, // wide: view must pass 11000
        {17000, 10293, 8848, 0.82f},    // exactly 17000 counts as narrow: view must pass 8200
        {16999, 10292.5f, 8848, 0.82f}, {10000, 10000, 8848, 0.82f}, // never wide enough: the screen's width
    };
    for (const Case &c : cases) {
        // height is always 0.8 of width and ratio is width / base × factor. For a 28800 screen:
        // width 14400, height 11520, ratio 14400 / 12960 × 1.1.
        const ScreenFit fit = fitWindowToScreen(c.screen);
        EXPECT_FLOAT_EQ(fit.width, c.width) << c.screen;
        EXPECT_FLOAT_EQ(fit.height, c.width * 0.8f) << c.screen;
        EXPECT_FLOAT_EQ(fit.ratio, c.width / c.base * c.factor) << c.screen;
    }
}

TEST_F(StartupTest, LowerControlsScaleAndWindowEndsAtTheLayoutButton)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // r is the same ratio as the 28800 case above, about 1.222, so Command1[0]'s left edge is 360
    // × r = 440.
    const float r = 14400.0f / 12960.0f * 1.1f;
    EXPECT_FLOAT_EQ(tLeft(f.Command1[0]), 360 * r);
    EXPECT_FLOAT_EQ(tHeight(f.Command1[0]), 492 * r);
    EXPECT_FLOAT_EQ(tLeft(f.Frame2), 8400 * r);
    EXPECT_FLOAT_EQ(tLeft(f.Command6), 11760 * r);
    EXPECT_FLOAT_EQ(tLeft(f.Text1[2]), 7560 * r);
    // The views reach to 200 twips before the page box of the fitted window.
    EXPECT_FLOAT_EQ(tWidth(f.RichTextBox3), 14400 - 732 - 200 - 960 - 200);
    EXPECT_FLOAT_EQ(tLeft(f.Command2[4]), 7560 * r + 2052 - 372);
    EXPECT_FLOAT_EQ(tLeft(f.Command2[5]), tLeft(f.Command2[4]));
    // The window ends 200 twips past Command6's left edge plus 1575.
    EXPECT_FLOAT_EQ(tWidth(&f), 11760 * r + 1575 + 200);
    EXPECT_FLOAT_EQ(tHeight(&f), 14400 * 0.8f);
}

TEST_F(StartupTest, ExitAsksOnceNoThenClose)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    f.show();
    dialogs.expectMessage(QStringLiteral("是否退出Tovaq？"), QStringLiteral("Tovaq"), AnswerNo, YesNo);
    // The request is refused at once and asked about right after.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.allAnswered(); }));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(st.X, AnswerNo);
    // The No answer is stored in X and leaves exitconfirmed at -1. That is why the second close
    // goes through without a question and unloads both secondary windows.
    EXPECT_EQ(st.exitconfirmed, -1);
    EXPECT_TRUE(st.ui.designer.isLoaded());
    // The second request closes without a question.
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(st.ui.paramWindow.isLoaded());
    EXPECT_FALSE(st.ui.designer.isLoaded());
}

TEST_F(StartupTest, ExitYesClosesEveryWindow)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    f.show();
    showParamWindow(st);
    st.ui.designer.setVisible(true);
    st.designershown = -1;
    // Timers are started by hand so the test can show that the window's close stops them.
    f.batchTimers[0]->start();
    f.Timer1[1]->start();
    dialogs.expectMessage(QStringLiteral("是否退出Tovaq？"), QStringLiteral("Tovaq"), AnswerYes, YesNo);
    f.close();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }));
    // The window's timers stop with it.
    EXPECT_FALSE(f.batchTimers[0]->isActive());
    EXPECT_FALSE(f.Timer1[1]->isActive());
    EXPECT_FALSE(st.ui.paramWindow.isLoaded());
    EXPECT_FALSE(f.form3->isVisible());
    EXPECT_FALSE(st.ui.designer.isLoaded());
    EXPECT_FALSE(f.form4->isVisible());
    // designershown was set to -1 above, and closing with Yes resets it to 0.
    EXPECT_EQ(st.designershown, 0);
}

class ParamWindowTest : public test::ProgramFolderTest {};

TEST_F(ParamWindowTest, ExplainThenConfirmSavesTheInstructions)
{
    writeAnsi(QStringLiteral("admin123456.txt"), QStringLiteral("说明\r\n"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // Command1_Click(1) shows the editor with the file's text and hides the boxes;
    // Command1_Click(0) then asks before saving.
    f.form3->Command1_Click(1);
    EXPECT_TRUE(st.ui.paramWindow.editorVisible());
    EXPECT_FALSE(st.ui.paramWindow.boxesVisible());
    EXPECT_EQ(st.ui.paramWindow.editor().text(), QStringLiteral("说明\r\n"));

    // OK without edits: the file gains one CR LF.
    dialogs.expectMessage(QStringLiteral("此将保存Tovaq说明的更改?"), QStringLiteral("Tovaq"), AnswerOk,
                          OkCancel);
    f.form3->Command1_Click(0);
    // Saving the unchanged "说明\r\n" writes "说明\r\n\r\n", one extra CR LF.
    EXPECT_EQ(readRaw(QStringLiteral("admin123456.txt")), test::ansi(QStringLiteral("说明\r\n\r\n")));
    EXPECT_FALSE(st.ui.paramWindow.editorVisible());
    EXPECT_TRUE(st.ui.paramWindow.boxesVisible());

    // Cancel writes nothing and closes the editor.
    f.form3->Command1_Click(1);
    st.ui.paramWindow.editor().setText(QStringLiteral("改了"));
    dialogs.expectMessage(QStringLiteral("此将保存Tovaq说明的更改?"), QStringLiteral("Tovaq"), AnswerCancel,
                          OkCancel);
    f.form3->Command1_Click(0);
    EXPECT_EQ(readRaw(QStringLiteral("admin123456.txt")), test::ansi(QStringLiteral("说明\r\n\r\n")));
    EXPECT_FALSE(st.ui.paramWindow.editorVisible());

    // With the editor hidden, "确认" only minimises.
    f.form3->Command1_Click(0);
    EXPECT_TRUE(st.ui.paramWindow.isMinimized());
}

TEST_F(ParamWindowTest, ConfirmMinimisesAgainAfterTheUserRestoredTheWindow)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    showParamWindow(st);
    f.form3->Command1_Click(0);
    EXPECT_TRUE(f.form3->isMinimized());
    // The user brings the window back from the task bar; "确认" minimises it again.
    f.form3->showNormal();
    EXPECT_FALSE(st.ui.paramWindow.isMinimized());
    f.form3->Command1_Click(0);
    EXPECT_TRUE(f.form3->isMinimized());
    // Closed while minimised, the window comes back loaded anew, not minimised.
    f.form3->close();
    showParamWindow(st);
    EXPECT_TRUE(f.form3->isVisible());
    // Closing unloads the window, so showing it again starts a fresh load, not the minimised state
    // it had.
    EXPECT_FALSE(f.form3->isMinimized());
    f.form3->hide();
}

TEST_F(ParamWindowTest, PictureLiesAtTheTopLeftInItsOwnSize)
{
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A 20 by 20 red picture is saved as a lossy JPEG, so the corner is checked against
    // thresholds, not an exact colour.
    ASSERT_TRUE(red.save(home(QStringLiteral("123.jpg")), "JPG"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    showParamWindow(st);
    const QImage shot = f.form3->grab().toImage();
    const QColor corner = shot.pixelColor(5, 5);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
    // Beyond the picture the window shows its colour, not a stretched picture.
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(232, 227, 174));
    f.form3->hide();
}

TEST_F(ParamWindowTest, FailedSaveIsReported)
{
    // A folder at the file's path gives the editor no text to load and makes the save fail.
    QDir(home()).mkpath(QStringLiteral("admin123456.txt"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    f.form3->Command1_Click(1);
    EXPECT_EQ(st.ui.paramWindow.editor().text(), QString());
    dialogs.expectMessage(QStringLiteral("此将保存Tovaq说明的更改?"), QStringLiteral("Tovaq"), AnswerOk);
    // After the confirmation comes a second message, with the default answer and buttons, naming
    // the path and the reason it could not be written.
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n无法写入文件：") +
                              home(QStringLiteral("admin123456.txt")) +
                              QStringLiteral("（目标是一个文件夹）"),
                          QStringLiteral("Tovaq"));
    f.form3->Command1_Click(0);
}

TEST_F(ParamWindowTest, ClosedWindowComesBackWithDesignTexts)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    showParamWindow(st);
    EXPECT_TRUE(f.form3->isVisible());
    // Boxes 0 and 2 are edited so the reload can show them back at their design values "5" and
    // "10".
    st.ui.paramWindow.box(0).setText(QStringLiteral("9"));
    st.ui.paramWindow.box(2).setText(QStringLiteral("30"));
    f.form3->close();
    EXPECT_FALSE(st.ui.paramWindow.isLoaded());
    showParamWindow(st);
    EXPECT_TRUE(f.form3->isVisible());
    const char *design[6] = {"5", "11", "10", "1", "1", "1"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(st.ui.paramWindow.box(i).text(), QString::fromLatin1(design[i]));
    EXPECT_EQ(st.infieldend, 10);
}

TEST_F(ParamWindowTest, LabelsAndBoxesAsDesigned)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    EXPECT_TRUE(f.form3->Label1[0]->text().startsWith(QStringLiteral("esc-q-p \r\n此按键操作比较")));
    EXPECT_TRUE(f.form3->Label1[2]->text().startsWith(QStringLiteral("esc-q-/ 或者 esc-q-z \r\n")));
    EXPECT_EQ(f.form3->Text1[3]->text(), QStringLiteral("1"));
    // isVisibleTo checks the design visibility without the window being shown.
    EXPECT_FALSE(f.form3->Text2->isVisibleTo(f.form3));
}

} // namespace
