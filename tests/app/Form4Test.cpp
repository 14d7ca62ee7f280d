/*
 * Tests the design window reached through Form1: saving the design parameters after the scripted
 * message boxes, refusing a "*" in any box, and emptying boxes by clicks. Each test builds a new
 * Form1 in SetUp and makes the designer visible through designer(st), so form4 exists and is shown
 * before the test touches it. Every expected box is queued on dialogs before the click that raises
 * it, in the order the boxes come up. TearDown destroys the form before the base class tears down.
 */
#include "app/Form4.h"
#include "app/Form1.h"
#include "support/ProgramFolderTest.h"
#include "support/window/DoubleClick.h"

#include <QTest>

using namespace tovaq;

namespace {

const QString Title = QStringLiteral("Tovaq报表自动化设计");
const QString SaveQuestion = QStringLiteral("是否需要保存更改默认的设计参数?");

class Form4Test : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Made here, after the base SetUp, and reset in TearDown before the base TearDown, so the
        // form's whole life falls inside the base fixture's.
        f = std::make_unique<Form1>(st, dialogs, 28800);
        designer(st).setVisible(true);
    }
    void TearDown() override
    {
        f.reset();
        test::ProgramFolderTest::TearDown();
    }
    // Dereferences form4 unchecked; valid only between SetUp and TearDown.
    Form4 &w() { return *f->form4; }
    // True only if no label in Label is hidden; an empty Label set also gives true.
    bool labelsShown()
    {
        for (QLabel *l : w().Label)
            if (l->isHidden())
                return false;
        return true;
    }

    ProgramState st;
    std::unique_ptr<Form1> f;
};

TEST_F(Form4Test, SaveWithTheStartUpBoxes)
{
    // Cancel to the save question ends the save: the labels stay hidden and no file is written.
    dialogs.expectMessage(SaveQuestion, Title, AnswerCancel);
    QTest::mouseClick(w().Command1, Qt::LeftButton);
    EXPECT_FALSE(labelsShown());
    EXPECT_FALSE(exists(QStringLiteral("automation.bin")));

    // Ok to the first question leads to a second box; Yes there picks automation.bin.
    dialogs.expectMessage(SaveQuestion, Title, AnswerOk);
    dialogs.expectMessage(
        QStringLiteral(
            "保存参数信息说明：选择NO按钮，代表保存到automation3.bin,适用于An tomation  提取设计参数，"
            "选择YES按钮，代表保存到automation.bin,适用于An testsesame A  提取设计参数，选择Cancel按钮，"
            "代表保存参数到automation2.bin 文件，适用于An testsesame B 提取参数。"),
        Title, AnswerYes);
    QTest::mouseClick(w().Command1, Qt::LeftButton);
    EXPECT_TRUE(labelsShown());
    // The values joined by "*": "query" first, then 100 values of -1, then 1 and CRLF, 5 + 300 + 4
    // = 309 bytes for the default design.
    EXPECT_EQ(readRaw(QStringLiteral("automation.bin")),
              QByteArray("query") + QByteArray("*-1").repeated(100) + QByteArray("*1\r\n"));
}

TEST_F(Form4Test, AStarIsRefusedNamingTheBoxAsShownAndTheCaretGoesThere)
{
    // Each box is paired with the name the refusal message gives it.
    const std::pair<LineBox *, QString> cases[] = {
        {w().Text2[7], QStringLiteral("静态第4行左起第4个框（SUF的J）")},
        {w().Text1[30], QStringLiteral("动态第2行左起第1个框（EXCELB表的行）")},
        {w().Text4, QStringLiteral("“1”框")},
    };
    for (const auto &[box, name] : cases) {
        // Selecting all first makes the typed "3*4" replace the box's whole content.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3*4"));
        dialogs.expectMessage(SaveQuestion, Title, AnswerOk);
        dialogs.expectMessage(name + QStringLiteral("中含有“*”，“*”是参数之间的分隔符，参数没有保存。"
                                                    "请删去“*”后再保存。"),
                              Title);
        QTest::mouseClick(w().Command1, Qt::LeftButton);
        // After the refusal the caret returns to the offending box with "3*4" selected, in the
        // widget and in its model alike.
        EXPECT_EQ(w().focusWidget(), box) << name.toStdString();
        EXPECT_EQ(box->selectedText(), QStringLiteral("3*4"));
        EXPECT_EQ(box->model().selText(), QStringLiteral("3*4"));
        // Reset to -1 so the next case's save trips only on its own box.
        box->model().setText(QStringLiteral("-1"));
    }
    EXPECT_FALSE(exists(QStringLiteral("automation.bin")));
}

TEST_F(Form4Test, ClicksEmptyTheBoxesAndReopeningShowsTheDesign)
{
    // A single click empties a Text1 box, but Text3 needs a double click to empty.
    QTest::mouseClick(w().Text1[3], Qt::LeftButton);
    EXPECT_EQ(st.ui.designer.text1(3).text(), QString());
    test::doubleClick(w().Text2[40]);
    EXPECT_EQ(w().Text2[40]->text(), QString());
    QTest::mouseClick(w().Text3, Qt::LeftButton);
    EXPECT_EQ(w().Text3->text(), QStringLiteral("query"));
    test::doubleClick(w().Text3);
    test::doubleClick(w().Text4);
    EXPECT_EQ(st.ui.designer.text3().text(), QString());
    EXPECT_EQ(st.ui.designer.text4().text(), QString());

    // Cancel, so the emptied boxes are never saved.
    dialogs.expectMessage(SaveQuestion, Title, AnswerCancel);
    QTest::mouseClick(w().Command1, Qt::LeftButton);
    // Set to -1 so the expectation below shows that closing writes 0.
    st.designershown = -1;
    w().close();
    EXPECT_EQ(st.designershown, 0);
    // Reopening shows the design again: boxes emptied without saving come back with their earlier
    // values.
    designer(st).setVisible(true);
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(labelsShown());
    EXPECT_EQ(w().Text1[3]->text(), QStringLiteral("0"));
    EXPECT_EQ(w().Text2[27]->text(), QStringLiteral("0"));
    EXPECT_EQ(w().Text2[40]->text(), QStringLiteral("-1"));
    EXPECT_EQ(w().Text2[41]->text(), QStringLiteral("0"));
    EXPECT_EQ(w().Text3->text(), QStringLiteral("query"));
    EXPECT_EQ(w().Text4->text(), QStringLiteral("1"));
}

} // namespace
