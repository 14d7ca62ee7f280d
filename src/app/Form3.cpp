/*
 * Shows the parameter window as a view of ParamWindowModel: six number boxes with three explaining
 * labels, or, in their place, one editor for the program's instructions file. Its two buttons call
 * paramConfirm and paramExplain, which change only the model. The window follows the model through
 * its loaded, parts, visible and minimised signals. Closing unloads the model, and a restore or
 * minimise done by the user is written back into it.
 */
#include "app/Form3.h"

#include "app/CaptionFit.h"
#include "app/Look.h"
#include "app/ProgramIcon.h"
#include "app/Twips.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QCloseEvent>
#include <QPainter>

namespace tovaq {

namespace {

// These are the colours of the boxes, the editor and the two buttons, applied by loadLook.
const QColor BoxColour(208, 208, 182);
const QColor EditorColour(232, 227, 180);
const QColor ButtonColour(192, 208, 182);

// One label's place in twips, its size in points, and a heading shown on the line above its text.
struct LabelText {
    float left, top, width, height;
    double points;
    const char *heading;
    const char *text;
};

const LabelText Labels[3] = {
    {600, 120, 11136, 1572, 12, "esc-q-p ",
     "此按键操作比较同一个表中的两列时间日期间隔或字段内的查寻。对于时间日期比较，系统默认为表第5列与表第11列"
     "的日期比较，"
     "如果大于指定的时间间隔（系统默认为10 "
     "天），则显示出来。。如果要修改比较的列值，只需要更改下面的数值即可，第一个框表示表中的列值A，第二个框表"
     "示表中的列值B,"
     "第三个框表示时间间隔C。对于字段内的查寻，系统默认为第5列所在的字段，列值可以在第一个框中更改。"},
    {600, 2400, 11172, 1452, 13.5, "esc-q-c -esc-q-",
     "此按键操作可以{ 相互交叉 }比较或{ 平行对应 "
     "}比较两个表中的各一列的字符串。系统默认为两个表中的各第一列比较，则显示出来。如果要修改比较的列值，只需"
     "要更改下面的数值即"
     "可，第一个框表示第一个表中的列值，第二个框表示第二个表中的列值。具体操作请按下“说明“按钮。"},
    {600, 4440, 11292, 1092, 13.5, "esc-q-/ 或者 esc-q-z ",
     "此按键操作统计或者排序，同一个表中的一列的字符串。系统默认为表中的第一列，则显示出来。如果要修改统计或"
     "排序的列值，只需要更"
     "改下面的数值框即可。"}};

// Left and top in twips of the six boxes, in box order; every box is 732 by 612.
const float BoxPlaces[6][2] = {{2880, 1680}, {5040, 1680}, {6840, 1680},
                               {3720, 3840}, {6000, 3840}, {4920, 5520}};

const QString InstructionsFile = QStringLiteral("admin123456.txt");

} // namespace

void paramExplain(ProgramState &st)
{
    // The boxes are hidden before the editor opens, and the file's text replaces whatever the
    // editor held; nothing is saved until paramConfirm.
    ParamWindowModel &w = paramWindow(st);
    w.setBoxesVisible(false);
    w.setEditorVisible(true);
    // A missing or unreadable instructions file opens an empty editor, so the
    // text can be written anew.
    const TextRead r = readTextFile(programFile(InstructionsFile));
    w.editor().setText(r.ok() ? r.text : QString());
}

void paramConfirm(ProgramState &st, Dialogs &dialogs)
{
    ParamWindowModel &w = paramWindow(st);
    // With the editor open, confirming asks before saving and writes the text with one CRLF added;
    // Cancel keeps the file as it was. With the boxes showing, it minimises the window instead.
    if (w.editorVisible()) {
        st.X = dialogs.message(QStringLiteral("此将保存Tovaq说明的更改?"), OkCancel, QStringLiteral("Tovaq"));
        if (st.X == AnswerOk) {
            const Failure f =
                writeTextFile(programFile(InstructionsFile), w.editor().text() + QStringLiteral("\r\n"));
            // A failed write shows its failure text under a notice, and the view switches back all
            // the same.
            if (f)
                dialogs.message(QStringLiteral(" 请注意：\r\n") + *f, OkOnly | Exclamation,
                                QStringLiteral("Tovaq"));
        }
    } else {
        w.setMinimized(true);
    }
    // Both branches end on the boxes with the editor hidden, so a save returns to the boxes
    // without minimising.
    w.setEditorVisible(false);
    w.setBoxesVisible(true);
}

Form3::Form3(ProgramState &state, Dialogs &dlg, QWidget *parent) : QWidget(parent), st(state), dialogs(dlg)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Tovaq"));
    setWindowIcon(programIcon());
    setFont(designFont(QStringLiteral("宋体"), 16.5));
    ParamWindowModel &m = st.ui.paramWindow;
    for (int i = 0; i < 6; ++i) {
        auto *b = new LineBox(m.box(i), this);
        b->setFont(designFont(QStringLiteral("宋体"), 25.5));
        placeTwips(b, BoxPlaces[i][0], BoxPlaces[i][1], 732, 612);
        Text1[static_cast<size_t>(i)] = b;
    }
    for (int i = 0; i < 3; ++i) {
        const LabelText &t = Labels[i];
        // The labels hold placeholder text until loadLook puts in their heading and text.
        auto *l = new QLabel(QStringLiteral("getstr"), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setFont(designFont(QStringLiteral("宋体"), t.points));
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
        placeTwips(l, t.left, t.top, t.width, t.height);
        Label1[static_cast<size_t>(i)] = l;
    }
    Text2 = new MemoBox(m.editor(), this);
    Text2->setFont(designFont(QStringLiteral("宋体"), 13.5));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This is only the design place; Form_Resize sets Text2 again from the window's size.
    placeTwips(Text2, 480, 120, 10692, 6609);
    const char *captions[2] = {"确认", "说明"};
    const float lefts[2] = {3240, 6600};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setFont(designFont(QStringLiteral("宋体"), 13.5));
        placeTwips(b, lefts[i], 6840, 1092, 492);
        // Button 0 confirms and button 1 opens the instructions, as Command1_Click dispatches.
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[static_cast<size_t>(i)] = b;
    }
    placeTwips(this, 0, 0, 12195, 7575);

    // Loading applies the look. Unloading clears the minimised state, so the next load shows a
    // normal window.
    connect(&m, &ParamWindowModel::loadedChanged, this, [this](bool loaded) {
        if (loaded)
            loadLook();
        else // an unloaded window comes back in its normal state
            setWindowState(windowState() & ~Qt::WindowMinimized);
    });
    connect(&m, &ParamWindowModel::partsChanged, this, &Form3::showModel);
    connect(&m, &WindowModel::visibleChanged, this, [this](bool v) { setVisible(v); });
    // Only minimising is followed; a false flag leaves the window's state as it is.
    connect(&m, &WindowModel::minimizedChanged, this, [this](bool min) {
        if (min)
            showMinimized();
    });
    // A model that is already loaded gets its look at once, and showModel matches the visibility
    // to the model's parts from the start.
    if (m.isLoaded())
        loadLook();
    showModel();
}

void Form3::loadLook()
{
    picture = QPixmap(programFile(QStringLiteral("123.jpg")));
    for (int i = 0; i < 3; ++i)
        Label1[static_cast<size_t>(i)]->setText(QString::fromUtf8(Labels[i].heading) +
                                                QStringLiteral("\r\n") + QString::fromUtf8(Labels[i].text));
    setBackground(this, WindowColour);
    for (QPushButton *b : Command1)
        setBackground(b, ButtonColour);
    for (LineBox *b : Text1)
        setBackground(b, BoxColour);
    setBackground(Text2, EditorColour);
    fitCaptions(this);
}

void Form3::showModel()
{
    const ParamWindowModel &m = st.ui.paramWindow;
    Text2->setVisible(m.editorVisible());
    // The labels show and hide with the boxes because they explain them.
    for (LineBox *b : Text1)
        b->setVisible(m.boxesVisible());
    for (QLabel *l : Label1)
        l->setVisible(m.boxesVisible());
}

void Form3::Command1_Click(int index)
{
    if (index == 0)
        paramConfirm(st, dialogs);
    else
        paramExplain(st);
}

// Example: at 12195 by 7575 twips, Text2 is 9756 by 6060 at 1219.5 by 378.75. The buttons go to
// top 6638.75 and are centred at a third and two thirds of its width, so with the design width
// 1092 their lefts are 3925.5 and 7177.5.
void Form3::Form_Resize()
{
    const float w = tWidth(this), h = tHeight(this);
    placeTwips(Text2, 0.1f * w, 0.05f * h, 0.8f * w, 0.8f * h);
    const float top = tTop(Text2) + tHeight(Text2) + 200;
    const float half = tWidth(Command1[0]) / 2;
    setTTop(Command1[0], top);
    setTTop(Command1[1], top);
    setTLeft(Command1[0], tLeft(Text2) + tWidth(Text2) / 3 - half);
    setTLeft(Command1[1], tLeft(Text2) + 2 * tWidth(Text2) / 3 - half);
}

void Form3::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The window size is taken before Form_Resize reads it.
    takeWindowSize(this);
    Form_Resize();
}

void Form3::closeEvent(QCloseEvent *e)
{
    // Closing unloads the window: the next use brings back the design texts.
    st.ui.paramWindow.unload();
    e->accept();
}

void Form3::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The user may restore or minimise the window; the model follows, so the
    // next "确认" minimises it again.
    if (e->type() == QEvent::WindowStateChange)
        st.ui.paramWindow.setMinimized(isMinimized());
}

void Form3::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    if (picture.isNull())
        return;
    // The window's picture lies at its top-left corner in its own size.
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
}

} // namespace tovaq
