/*
 * Builds the report designer window from fixed twip positions: three group boxes, fifty pairs of
 * one-line coordinate boxes, a query box, a key-column box, two buttons and five explanatory
 * labels. Each box shows a text model of st.ui.designer, so clearing a box clears the model's
 * text, not only the widget's. The two buttons go to designerSave and designerCheck. The colours
 * and fonts are applied by Form_Load, which runs once the designer model is loaded, either at
 * construction or on its loadedChanged signal. Closing the window clears st.designershown and
 * unloads the model.
 */
#include "app/Form4.h"

#include "app/CaptionFit.h"
#include "app/Look.h"
#include "app/ProgramIcon.h"
#include "app/Twips.h"
#include "reports/DesignerParameters.h"

#include <QCloseEvent>

namespace tovaq {

namespace {

// These are the same values as FrameColour and WindowColour in Look.h. They colour the window and
// frame backgrounds, and the boxes and buttons.
const QColor DesignerBack(215, 198, 149);
const QColor DesignerBoxes(232, 227, 174);

// These are the tops of the fourteen box rows in a frame. Frame2 uses all fourteen, while Frame3
// uses only the first eleven, because rows 14 to 24 index 0 to 10.
const float RowTops[14] = {480, 960, 1440, 1920, 2520, 3000, 3480, 3960, 4440, 4920, 5520, 6000, 6480, 6960};

struct LabelDesign {
    int frame; // 1 or 3
    float left, top, width, height;
    const char *text;
};

// Each label's place is in twips inside Frame3 when frame is 3, or inside Frame1 for any other
// value, as the constructor's loop picks its parent.
const LabelDesign Labels[5] = {
    {3, 120, 6000, 4092, 1572,
     "动态转移是先以模板EXCEL表中连续的表格(A行,B列)中列数B与SUF（I,"
     "J）数组元素J对应，然后以A行为起点依次将SUF(-1,J)"
     "数组元素填入，其中I应以-"
     "1代表从0到∞。是多行对多组的函数关系。动态转移是针对连续的表格而作出的动态分配数组元素的。"},
    {1, 6480, 5160, 2895, 2175,
     "静态转移是将模板EXCEL表中分散的表格（A行,"
     "B列）与SUF数组（0，J）一一对应，是单行对单组的函数关系。静态转移是针对分散的表"
     "格而静态分配数组元素的。静态转移理论上可以代替动态转移，但需要填写很多对应的文本框。"},
    {1, 0, 1080, 2055, 3735,
     "  "
     "query文本框主要用于筛选数据表时需要输入的查询条件，例如一班老师需要将一班所有同学的考试成绩筛选出来，这"
     "时，query就可以设"
     "置为‘一班’。然后，报表设计器就可以按照设计参数从数据库中筛选出的一班的考试成绩表，按照学号，自动提取考"
     "试成绩到每个学生的"
     "EXCEL文件中，自动保存，从而达到自动化报表的目的。"},
    {1, 0, 5520, 2055, 1695,
     "  "
     "“1”框代表此数据表中的“关键字段”所在的列数，例如学校管理系统中的学号，然后依据学号来自动提取每个学生的考"
     "试成绩到EXCEL报表"
     "。"},
    {1, 6480, 240, 3135, 4815,
     "  An testsesame A "
     "命令的设计参数保存为：automation."
     "bin，能依据‘1’框中所示数据列进行报表自动化，例如学号列，自动按照学号，提"
     "取每个学号的各科考试成绩到Excel报表模版-"
     "designerA中（例如：成绩单），从而实现自动生成，保存名称为：“1”框筛选的数据｛例如：学"
     "号.xlsx｝.  An testsesame B "
     "命令的EXCEL报表模版为：designerB，设计参数保存为：automation2.bin,设计规则与An testsesame A "
     "相同，可以分别实现一种报表的自动化。    An tomation "
     "设计参数保存为：automation3."
     "bin，当静态与动态转移的子框设计数量不够时，可以通过此命令继续添加，它是前两者结果的完善。"}};

} // namespace

Form4::Form4(ProgramState &state, Dialogs &dlg, QWidget *parent) : QWidget(parent), st(state), dialogs(dlg)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Tovaq报表自动化设计器"));
    setWindowIcon(programIcon());
    placeTwips(this, 0, 0, 14880, 8355);
    DesignerModel &m = st.ui.designer;
    const QFont frameFont = designFont(QStringLiteral("宋体"), 9);
    Frame1 = new QGroupBox(QStringLiteral("数据报表分析"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 240, 240, 14292, 7932);
    Frame2 = new QGroupBox(QStringLiteral("静态：EXCELB表（行，列）= SUF（I,J）"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 2400, 120, 3855, 7692);
    Frame3 = new QGroupBox(QStringLiteral("动态：EXCELB表（行，列）= SUF数组元素（I,J）"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTwips(Frame3, 9840, 360, 4452, 7692);
    for (QGroupBox *f : {Frame1, Frame2, Frame3})
        f->setFont(frameFont);

    // Box pair k sits on row k / 2, two pairs to a row, with its Text1 and Text2 side by side at
    // left1 and left2. Rows 0 to 13 go into Frame2 and rows 14 to 24 into Frame3, which has its
    // own lefts. For example, k = 29 is row 14 and the second pair, so it goes into Frame3 at top
    // 480, with Text1 at 840 and Text2 at 2520.
    for (int k = 0; k < 50; ++k) {
        const int row = k / 2;
        const bool second = k % 2 == 1;
        QGroupBox *frame = row < 14 ? Frame2 : Frame3;
        const float top = RowTops[row < 14 ? row : row - 14];
        const float left1 = row < 14 ? (second ? 960 : 360) : (second ? 840 : 240);
        const float left2 = row < 14 ? (second ? 2880 : 2160) : (second ? 2520 : 1800);
        Text1[static_cast<size_t>(k)] = new LineBox(m.text1(k), frame);
        Text2[static_cast<size_t>(k)] = new LineBox(m.text2(k), frame);
        placeTwips(Text1[static_cast<size_t>(k)], left1, top, 492, 372);
        placeTwips(Text2[static_cast<size_t>(k)], left2, top, 492, 372);
    }
    Text3 = new LineBox(m.text3(), Frame1);
    placeTwips(Text3, 120, 480, 1932, 492);
    Text4 = new LineBox(m.text4(), Frame1);
    Text4->setAlignment(Qt::AlignCenter);
    placeTwips(Text4, 120, 4920, 1332, 492);
    Command1 = new QPushButton(QStringLiteral("保存参数"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(designFont(QStringLiteral("宋体"), 12));
    placeTwips(Command1, 120, 7200, 1332, 492);
    Command2 = new QPushButton(QStringLiteral("参数校验"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(designFont(QStringLiteral("宋体"), 13.5));
    placeTwips(Command2, 7320, 7200, 1332, 492);
    for (int i = 0; i < 5; ++i) {
        const LabelDesign &d = Labels[i];
        // Frame3 is a child of the window, not of Frame1, so labels with frame 3 are placed in
        // Frame3's own coordinates.
        auto *l = new QLabel(QString::fromUtf8(d.text), d.frame == 3 ? Frame3 : Frame1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setWordWrap(true);
        l->setFont(designFont(QStringLiteral("宋体"), 10.5));
        l->setAttribute(Qt::WA_TranslucentBackground);
        placeTwips(l, d.left, d.top, d.width, d.height);
        Label[static_cast<size_t>(i)] = l;
    }
    wireControls();

    // Form_Load runs again on each later load of the model. An unload only clears a minimised
    // state and leaves the look as it was.
    connect(&m, &WindowModel::loadedChanged, this, [this](bool loaded) {
        if (loaded)
            Form_Load();
        else // an unloaded window comes back in its normal state
            setWindowState(windowState() & ~Qt::WindowMinimized);
    });
    connect(&m, &WindowModel::visibleChanged, this, [this](bool v) { setVisible(v); });
    // A model loaded before this window existed sent this connection no loadedChanged, so its look
    // is applied here.
    if (m.isLoaded())
        Form_Load();
}

void Form4::wireControls()
{
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    for (int k = 0; k < 50; ++k) {
        for (LineBox *b : {Text1[static_cast<size_t>(k)], Text2[static_cast<size_t>(k)]}) {
            const bool left = b == Text1[static_cast<size_t>(k)];
            // left tells which array b came from, so one loop wires both boxes of a pair to their
            // own handlers.
            const auto click = [this, k, left] { left ? Text1_Click(k) : Text2_Click(k); };
            connect(&b->events, &BoxSignals::mouseUp, this, [click](int button, int, float, float) {
                // Only a mouse-up with button 1 clears the box, while a double-click clears it
                // regardless of button.
                if (button == 1)
                    click();
            });
            connect(&b->events, &BoxSignals::dblClick, this, click);
        }
    }
    for (LineBox *b : {Text3, Text4})
        connect(&b->events, &BoxSignals::dblClick, this, [b] { b->model().setText(QString()); });
    connect(&st.ui.designer, &DesignerModel::labelsVisibleChanged, this, [this](bool v) {
        for (QLabel *l : Label)
            l->setVisible(v);
    });
    // This finds the box on this window that shows the model handed over, raises the window and
    // focuses that box. A model shown by no box here causes nothing.
    connect(&st.ui.designer, &DesignerModel::boxHandedToClerk, this, [this](TextBoxModel *box) {
        for (LineBox *b : findChildren<LineBox *>())
            if (&b->model() == box) {
                activateWindow();
                b->setFocus(Qt::OtherFocusReason);
            }
    });
}

void Form4::Command1_Click() { designerSave(st, dialogs); }

void Form4::Command2_Click() { designerCheck(st, dialogs); }

void Form4::Text1_Click(int index) { designer(st).text1(index).setText(QString()); }

void Form4::Text2_Click(int index) { designer(st).text2(index).setText(QString()); }

void Form4::Form_Load()
{
    setBackground(this, DesignerBack);
    for (QGroupBox *f : {Frame1, Frame2, Frame3})
        setBackground(f, DesignerBack);
    for (QPushButton *b : {Command1, Command2})
        setBackground(b, DesignerBoxes);
    const QFont coordinates = designFont(QStringLiteral("宋体"), 14);
    for (int k = 0; k < 50; ++k)
        for (LineBox *b : {Text1[static_cast<size_t>(k)], Text2[static_cast<size_t>(k)]}) {
            setBackground(b, DesignerBoxes);
            b->setFont(coordinates);
        }
    setBackground(Text3, DesignerBoxes);
    Text3->setFont(designFont(QStringLiteral("宋体"), 16));
    setBackground(Text4, DesignerBoxes);
    Text4->setFont(designFont(QStringLiteral("宋体"), 18));
    fitCaptions(this);
}

void Form4::closeEvent(QCloseEvent *e)
{
    // The designer's unload clears the designer button's flag.
    st.designershown = 0;
    // st.designershown is cleared before the model is unloaded, so anything run by the unload
    // already sees it at 0.
    st.ui.designer.unload();
    e->accept();
}

} // namespace tovaq
