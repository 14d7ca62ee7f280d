/*
 * Builds the main window from design tables and starts it up. The controls are three stacked views
 * bound to the view models, six text boxes bound to st.ui.text1, the reader, paging and option
 * buttons, four frames of typed-command buttons with arrow labels between them, the timers and the
 * popup menu, all placed in twips. The constructor creates every control, then Form3 and Form4,
 * then connects them with wireAll, and only then runs Form_Load. Form_Load sets the start flags,
 * reads the start text, colours the controls and fits the layout to the screen. Closing goes
 * through a queued exit question (closeEvent, askToExit, Form_QueryUnload) that ends in
 * Form_Unload, and a left click on the bare background runs the search reset.
 */
#include "app/Form1.h"

#include "app/CaptionFit.h"
#include "app/Form3.h"
#include "app/Form4.h"
#include "app/Look.h"
#include "app/ProgramIcon.h"
#include "app/Relayout.h"
#include "app/SearchReset.h"
#include "app/Twips.h"
#include "app/Wiring.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace tovaq {

namespace {

// One designed button: its slot in its array, its caption, and its left, top, width and height in
// twips.
struct ButtonDesign {
    int index;
    const char *caption;
    float left, top, width, height;
};

// Every designed button takes strong focus, so it can get the focus both by Tab and by a click.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QFont &font,
                        float left, float top, float width, float height)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(font);
    b->setFocusPolicy(Qt::StrongFocus);
    placeTwips(b, left, top, width, height);
    return b;
}

} // namespace

Form1::Form1(ProgramState &state, Dialogs &dlg, float screenWidthTwips, QWidget *parent)
    : QWidget(parent), st(state), dialogs(dlg), m_screenWidth(screenWidthTwips)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(st.ui.caption.text());
    setWindowIcon(programIcon());
    // The title follows each later change of the caption model, not only its value at start.
    connect(&st.ui.caption, &TextBoxModel::changed, this, [this] { setWindowTitle(st.ui.caption.text()); });
    placeTwips(this, 0, 0, 15375, 9360);
    // The controls must exist before Form3, Form4 and wireAll use them, and Form_Load runs last,
    // with every control and connection already in place.
    createControls();
    form3 = new Form3(st, dialogs);
    form4 = new Form4(st, dialogs);
    wireAll(*this);
    Form_Load();
}

// Form3 and Form4 are created with no parent widget, so Qt does not delete them with this window;
// this destructor does.
Form1::~Form1()
{
    delete form3;
    delete form4;
}

RichTextBox *Form1::view(int which) const
{
    // Any number other than 1 or 2, including 0 or a negative number, gives the result view
    // RichTextBox3.
    return which == 1 ? RichTextBox1 : which == 2 ? RichTextBox2 : RichTextBox3;
}

void Form1::createControls()
{
    // Among siblings, Qt stacks later widgets above earlier ones. The views are made first, so
    // Text1(0) and Text1(3), which are designed at the views' own place, lie above them.
    createViews();
    createBoxes();
    createButtons();
    createFrames();
    createTimersAndMenu();
}

void Form1::createViews()
{
    ViewModel *models[3] = {&st.ui.pageView, &st.ui.wholeView, &st.ui.resultView};
    RichTextBox **views[3] = {&RichTextBox1, &RichTextBox2, &RichTextBox3};
    // All three views get the same design place, 960 by 600 at 10812 by 5484 twips; Form_Load
    // later shows view 2 only.
    for (int i = 0; i < 3; ++i) {
        auto *v = new RichTextBox(*models[i], this);
        v->setFont(designFont(QStringLiteral("华文新魏"), 22));
        placeTwips(v, 960, 600, 10812, 5484);
        *views[i] = v;
    }
}

void Form1::createBoxes()
{
    struct BoxDesign {
        int index;
        bool multiLine;
        float left, top, width, height;
        const char *font;
        double points;
    };
    static const BoxDesign boxes[] = {
        {0, true, 960, 600, 10812, 5484, "宋体", 18},
        {1, false, 2040, 6240, 4932, 732, "华文新魏", 24},
        {2, true, 7560, 6240, 2052, 1092, "华文新魏", 24},
        {3, true, 960, 600, 10572, 5052, "Arial", 18},
        {4, false, 12960, 4440, 732, 492, "微软雅黑", 15},
        {5, false, 12960, 5040, 732, 492, "微软雅黑", 13.5},
    };
    for (const BoxDesign &d : boxes) {
        TextBoxModel &m = *st.ui.text1[static_cast<size_t>(d.index)];
        QWidget *w;
        // Boxes 0, 2 and 3 are multi-line. All three keep a vertical bar. Only box 3 wraps at the
        // widget's width and drops the horizontal bar; the other two never wrap.
        if (d.multiLine) {
            auto *memo = new MemoBox(m, this);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            if (d.index != 3)
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setLineWrapMode(d.index == 3 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            // Text1Events keeps each box's own event object under the same index as its widget in
            // Text1.
            Text1Events[static_cast<size_t>(d.index)] = &memo->events;
            w = memo;
        } else {
            auto *line = new LineBox(m, this);
            Text1Events[static_cast<size_t>(d.index)] = &line->events;
            w = line;
        }
        w->setFont(designFont(QString::fromUtf8(d.font), d.points));
        placeTwips(w, d.left, d.top, d.width, d.height);
        Text1[static_cast<size_t>(d.index)] = w;
    }
    // Changes to the query box's model run Text1_Change(1) for as long as the window lives.
    connect(&st.ui.queryBox(), &TextBoxModel::changed, this, [this] { Text1_Change(1); });
}

void Form1::createButtons()
{
    static const ButtonDesign reader[] = {{0, "打开", 360, 6360, 1332, 492},
                                          {1, "查寻", 360, 7080, 1332, 492},
                                          {2, "→", 1920, 7080, 972, 492},
                                          {3, "←", 5880, 7080, 972, 492},
                                          {4, "保存", 3600, 7080, 1332, 492}};
    for (const ButtonDesign &d : reader) {
        // Only the two arrow buttons, 2 and 3, use the 36-point arrow font; the other reader
        // buttons use 22.5 points.
        const bool arrow = d.index == 2 || d.index == 3;
        Command1[static_cast<size_t>(d.index)] =
            makeButton(this, QStringLiteral("Command1_%1").arg(d.index), QString::fromUtf8(d.caption),
                       arrow ? designFont(QStringLiteral("@GulimChe"), 36)
                             : designFont(QStringLiteral("华文新魏"), 22.5),
                       d.left, d.top, d.width, d.height);
    }
    static const ButtonDesign paging[] = {
        {0, "◆◆●", 0, 2520, 852, 492}, {1, "●◆◆", 12960, 2520, 732, 492}, {2, "◎", 13080, 480, 372, 372},
        {3, "◎", 240, 480, 372, 372},  {4, "◎", 9120, 7320, 372, 372},    {5, "◎", 8640, 120, 372, 372},
        {6, "◇", 120, 3600, 372, 372}, {7, "★", 600, 3600, 372, 372},     {8, "▼", 13080, 3840, 372, 372}};
    // Command2(0) and Command2(1) get 9 points, and every other Command2 button gets 15.
    for (const ButtonDesign &d : paging)
        Command2[static_cast<size_t>(d.index)] = makeButton(
            this, QStringLiteral("Command2_%1").arg(d.index), QString::fromUtf8(d.caption),
            designFont(QStringLiteral("宋体"), d.index <= 1 ? 9 : 15), d.left, d.top, d.width, d.height);

    const QFont optionFont = designFont(QStringLiteral("微软雅黑"), 15);
    struct OptionDesign {
        OptionButton **button;
        OptionModel *model;
        const char *name;
        const char *caption;
        float top, height;
    };
    // The three options share left 9840 and width 1572 and stack downward by their tops; Option2
    // is the tall one at 612.
    const OptionDesign options[] = {{&Option3, &st.ui.option3, "Option3", "查寻文件", 6120, 492},
                                    {&Option1, &st.ui.option1, "Option1", "现代汉语", 6720, 492},
                                    {&Option2, &st.ui.option2, "Option2", "牛津英语", 7320, 612}};
    for (const OptionDesign &o : options) {
        *o.button = new OptionButton(*o.model, QString::fromUtf8(o.caption), this);
        (*o.button)->setObjectName(QString::fromLatin1(o.name));
        (*o.button)->setFont(optionFont);
        placeTwips(*o.button, 9840, o.top, 1572, o.height);
    }
    const QFont layoutFont = designFont(QStringLiteral("微软雅黑"), 14.25);
    Command6 = makeButton(this, QStringLiteral("Command6"), QStringLiteral("数据分析"), layoutFont, 11760,
                          6120, 1575, 495);
    Command3 = makeButton(this, QStringLiteral("Command3"), QStringLiteral("报表自动化"), layoutFont, 11760,
                          6720, 1575, 495);
}

void Form1::createFrames()
{
    struct FrameDesign {
        QGroupBox **frame;
        const char *name;
        const char *caption;
        float left, top, width, height;
    };
    // The four frames stand in one row at top 7800, each of them created before any control that
    // is placed inside it.
    const FrameDesign frames[] = {{&Frame1, "Frame1", "数据列查询", 360, 7800, 2535, 975},
                                  {&Frame2, "Frame2", "数据列比较", 8400, 7800, 5775, 1215},
                                  {&Frame3, "Frame3", "数据列排序", 5640, 7800, 2655, 855},
                                  {&Frame4, "Frame4", "数据列统计", 3000, 7800, 2535, 855}};
    for (const FrameDesign &f : frames) {
        auto *g = new QGroupBox(QString::fromUtf8(f.caption), this);
        g->setObjectName(QString::fromLatin1(f.name));
        g->setFont(designFont(QStringLiteral("宋体"), 12));
        placeTwips(g, f.left, f.top, f.width, f.height);
        *f.frame = g;
    }
    const QFont escFont = designFont(QStringLiteral("宋体"), 12);
    const QFont buttonFont = designFont(QStringLiteral("宋体"), 14.25);
    // A control of a frame: its array and index, caption and place in twips.
    struct FrameControl {
        QGroupBox *frame;
        int array;
        int index;
        const char *caption;
        float left, top, width, height;
    };
    // Command7 to Command9.
    const FrameControl buttons[] = {
        {Frame1, 7, 0, "Esc", 120, 360, 615, 375},  {Frame1, 8, 0, "q", 1080, 360, 495, 375},
        {Frame1, 9, 0, "p", 1920, 360, 375, 375},   {Frame2, 7, 1, "Esc", 240, 360, 615, 375},
        {Frame2, 8, 1, "q", 1200, 360, 495, 375},   {Frame2, 9, 3, "c", 1920, 240, 495, 615},
        {Frame2, 7, 4, "Esc", 2640, 360, 615, 375}, {Frame2, 8, 4, "q", 3600, 360, 375, 375},
        {Frame2, 9, 5, "p", 4320, 240, 375, 375},   {Frame2, 9, 4, ";", 4320, 720, 375, 375},
        {Frame2, 9, 6, "p", 5160, 720, 375, 375},   {Frame3, 7, 2, "Esc", 120, 360, 615, 375},
        {Frame3, 8, 2, "q", 1080, 360, 495, 375},   {Frame3, 9, 1, "z", 2040, 360, 375, 375},
        {Frame4, 7, 3, "Esc", 120, 360, 615, 375},  {Frame4, 8, 3, "q", 1080, 360, 495, 375},
        {Frame4, 9, 2, "/", 2040, 360, 375, 375}};
    // The array field picks the target array: 7 goes to Command7 with the smaller Esc font, 8 goes
    // to Command8, and any other value goes to Command9. The index field is the slot in that
    // array, so the row order of the table does not matter.
    for (const FrameControl &b : buttons) {
        QPushButton *w = makeButton(b.frame, QStringLiteral("Command%1_%2").arg(b.array).arg(b.index),
                                    QString::fromLatin1(b.caption), b.array == 7 ? escFont : buttonFont,
                                    b.left, b.top, b.width, b.height);
        QPushButton **slot = b.array == 7   ? Command7.data()
                             : b.array == 8 ? Command8.data()
                                            : Command9.data();
        slot[b.index] = w;
    }
    // The arrows stand in the gaps between the buttons, never over them, and
    // carry no events: a click on them goes to what lies beneath.
    // Label1 and Label2.
    const FrameControl labels[] = {
        {Frame1, 1, 0, "→", 750, 360, 315, 375},   {Frame1, 2, 0, "←", 1590, 255, 315, 285},
        {Frame1, 2, 1, "→", 1590, 540, 315, 285},  {Frame2, 1, 1, "→", 870, 360, 315, 375},
        {Frame2, 1, 5, "→", 1710, 360, 195, 375},  {Frame2, 1, 6, "→", 2430, 360, 195, 375},
        {Frame2, 1, 7, "→", 3270, 360, 315, 375},  {Frame2, 1, 8, "→", 3990, 300, 315, 375},
        {Frame2, 1, 9, "→", 4710, 240, 435, 375},  {Frame2, 1, 10, "→", 4710, 720, 435, 375},
        {Frame2, 1, 12, "≠", 5160, 240, 375, 375}, {Frame2, 2, 3, "↓", 3990, 735, 315, 360},
        {Frame3, 1, 2, "→", 750, 360, 315, 375},   {Frame3, 1, 4, "→", 1590, 360, 435, 375},
        {Frame4, 1, 3, "→", 750, 360, 315, 375},   {Frame4, 2, 2, "→", 1590, 255, 435, 285},
        {Frame4, 2, 4, "←", 1590, 540, 435, 285}};
    const QFont labelFont = designFont(QStringLiteral("宋体"), 12);
    // Array 1 fills Label1 and any other value fills Label2, in the slot given by the index field.
    for (const FrameControl &l : labels) {
        auto *w = new QLabel(QString::fromUtf8(l.caption), l.frame);
        w->setObjectName(QStringLiteral("Label%1_%2").arg(l.array).arg(l.index));
        w->setFont(labelFont);
        w->setAlignment(Qt::AlignCenter);
        // A translucent background lets the frame's colour show around each arrow.
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(w, l.left, l.top, l.width, l.height);
        (l.array == 1 ? Label1.data() : Label2.data())[l.index] = w;
    }
}

void Form1::createTimersAndMenu()
{
    // Four Timer1 timers at 81 ms and eight batch timers at one second are created inactive;
    // nothing in this file starts them, and Form_Load and Form_Unload stop them.
    for (int i = 0; i < 4; ++i) {
        Timer1[static_cast<size_t>(i)] = new QTimer(this);
        Timer1[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Timer1_%1").arg(i));
        Timer1[static_cast<size_t>(i)]->setInterval(81);
    }
    for (int i = 0; i < 8; ++i) {
        batchTimers[static_cast<size_t>(i)] = new QTimer(this);
        batchTimers[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Timer%1").arg(i + 3));
        batchTimers[static_cast<size_t>(i)]->setInterval(1000);
    }
    kong = new QMenu(QStringLiteral("vesk query"), this);
    kong->setObjectName(QStringLiteral("kong"));
    copy1 = kong->addAction(QStringLiteral("_复制"));
    copy1->setObjectName(QStringLiteral("copy1"));
    nothing = kong->addAction(QStringLiteral("空格栏"));
    nothing->setObjectName(QStringLiteral("nothing"));
    // The middle item is disabled, so it can never be chosen; only copy1 and paste1 act.
    nothing->setEnabled(false);
    paste1 = kong->addAction(QStringLiteral("_粘贴"));
    paste1->setObjectName(QStringLiteral("paste1"));
}

void Form1::applyColours()
{
    setBackground(this, WindowColour);
    for (QWidget *w : {static_cast<QWidget *>(Option1), static_cast<QWidget *>(Command6),
                       static_cast<QWidget *>(Command3)})
        setBackground(w, WindowColour);
    for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4})
        setBackground(f, FrameColour);
    // Indexes 0 to 4 fill Command7 and Command8 but only part of Command9, so Command9(5) and
    // Command9(6) are coloured in the next list.
    for (int i = 0; i <= 4; ++i)
        for (QPushButton *b : {Command7[static_cast<size_t>(i)], Command8[static_cast<size_t>(i)],
                               Command9[static_cast<size_t>(i)]})
            setBackground(b, WindowColour);
    // Text1(3) is left out of this list and keeps its own background.
    for (QWidget *w : {static_cast<QWidget *>(Command9[5]), static_cast<QWidget *>(Command9[6]),
                       static_cast<QWidget *>(Option2), static_cast<QWidget *>(Option3), Text1[0], Text1[1],
                       Text1[2], Text1[4], Text1[5], static_cast<QWidget *>(RichTextBox1),
                       static_cast<QWidget *>(RichTextBox2), static_cast<QWidget *>(RichTextBox3)})
        setBackground(w, WindowColour);
    for (QPushButton *b : Command1)
        setBackground(b, WindowColour);
    // Command2 runs 0 to 8, which covers all nine paging buttons before the skip below.
    for (int i = 0; i <= 8; ++i) {
        // Three buttons keep the system's button colour as designed.
        if (i == 3 || i == 6 || i == 7)
            continue;
        setBackground(Command2[static_cast<size_t>(i)], WindowColour);
    }
}

float Form1::screenWidthTwips() const
{
    // A width given to the constructor wins. Otherwise the window's own screen is used, or the
    // primary screen before the window has one, converted from pixels to twips. With no screen at
    // all, 28800 twips is assumed.
    if (m_screenWidth > 0)
        return m_screenWidth;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? static_cast<float>(s->geometry().width() * twipsPerPixel(this)) : 28800.0f;
}

ScreenFit fitWindowToScreen(float screenWidth)
{
    // Above 17000 twips the screen counts as wide and uses the larger base and the growing factor
    // 1.1; otherwise it uses 8848 and 0.82.
    const bool wide = screenWidth > 17000;
    const float base = wide ? 12960.0f : 8848.0f;
    const float factor = wide ? 1.1f : 0.82f;
    // The loop of the design grows the window by one twip a pass until the
    // result view (Text1(4).Left - 960 - 200 wide) passes 10000 x factor;
    // the same arithmetic runs here without touching the widgets.
    const float pageBoxWidth = 732, viewLeft = 960, gap = 200;
    float width = screenWidth * 0.5f;
    // With the constants, the result view is w - 2092 wide. On a wide 28800-twip screen, the first
    // pass at w = 14400 already gives 12308 > 11000, so the width is 14400. On a 15360-twip
    // screen, w climbs from 7680 to 10293, the first w whose view width exceeds 8200. If no w up
    // to the screen's width passes, the last one tried is kept.
    for (float w = screenWidth * 0.5f; w <= screenWidth; w = w + 1) {
        width = w;
        const float pageBoxLeft = w - pageBoxWidth - gap;
        const float viewWidth = pageBoxLeft - viewLeft - gap;
        if (viewWidth > 10000 * factor)
            break;
    }
    // The ratio is width / base x factor. For the two cases above: 14400 / 12960 x 1.1 ≈ 1.222 and
    // 10293 / 8848 x 0.82 ≈ 0.954. The height is always 0.8 of the width.
    return {width, width * 0.8f, width / base * factor};
}

void Form1::fitToScreen()
{
    const ScreenFit fit = fitWindowToScreen(screenWidthTwips());
    setTWidth(this, fit.width);
    setTHeight(this, fit.width * 0.8f);
    placeRightColumn(*this);
    scaleLowerControls(fit.ratio);
}

// Only lefts are scaled, and only Command1 also scales its height. Command2(4) and Command2(5) are
// skipped because Form_Load places them after this call, against the right edge of Text1(2).
void Form1::scaleLowerControls(float r)
{
    for (QPushButton *b : Command1) {
        setTLeft(b, tLeft(b) * r);
        setTHeight(b, tHeight(b) * r);
    }
    setTLeft(Frame1, tLeft(Frame1) * r);
    for (int i : {0, 1, 2, 3, 6, 7, 8})
        setTLeft(Command2[static_cast<size_t>(i)], tLeft(Command2[static_cast<size_t>(i)]) * r);
    for (QWidget *w :
         {static_cast<QWidget *>(Option1), static_cast<QWidget *>(Option2), static_cast<QWidget *>(Option3),
          static_cast<QWidget *>(Command6), static_cast<QWidget *>(Command3), static_cast<QWidget *>(Frame2),
          static_cast<QWidget *>(Frame3), static_cast<QWidget *>(Frame4)})
        setTLeft(w, tLeft(w) * r);
    for (QWidget *w : Text1)
        setTLeft(w, tLeft(w) * r);
}

void Form1::Form_Load()
{
    // 1-3: the program's own windows and flags.
    Command3->hide();
    st.analysismode = 0;
    st.designershown = 0;
    for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4})
        f->hide();
    st.printfolderlocked = 0;
    DesignerModel &d = designer(st);
    // Each designer pair starts at -1 in both of its boxes, and the designer is then hidden.
    for (int i = 0; i < DesignerModel::PairCount; ++i) {
        d.text1(i).setText(QStringLiteral("-1"));
        d.text2(i).setText(QStringLiteral("-1"));
    }
    d.setVisible(false);
    st.exitconfirmed = 0;
    st.baobiaojc = true;

    // 4 on: a step that fails is skipped without a message.
    loadDesignFonts();
    // A missing or unreadable 123.jpg leaves the pixmap null, and paintEvent then draws no
    // picture.
    picture = QPixmap(programFile(QStringLiteral("123.jpg")));
    st.text1b2 = st.text12cps = st.text11cps = st.richtext1cps = st.richtext2cps = false;
    st.richtext3cps = 0;
    st.text2b2 = false;
    st.ui.text1[3]->setVisible(false);
    Command2[6]->hide();
    Command2[7]->hide();
    paramWindow(st);
    st.escboo = st.subtraction = st.bo = st.boyong = st.comp = false;
    st.nna = 0;
    st.mj = 0;
    st.disp = true;
    // Only the page view wraps lines; the whole-text and result views keep long lines whole.
    RichTextBox3->setWordWrap(false);
    RichTextBox1->setWordWrap(true);
    RichTextBox2->setWordWrap(false);
    for (QTimer *t : Timer1)
        t->stop();
    st.ni = 0;
    st.mi = 0;
    // An empty start text, like a missing one, leaves the view's design text.
    TextRead start = readTextFile(programFile(QStringLiteral("coclus.txt")));
    if (start.ok() && !start.text.isEmpty())
        st.ui.wholeView.setText(std::move(start.text));
    setBackground(this, WindowColour);
    st.ui.queryBox().setText(QStringLiteral("查寻条件"));
    st.ui.countBox().setText(QStringLiteral("数目"));
    // Views 2 and 3 are set to view 1's geometry, so all three occupy one place.
    for (RichView *v : {RichTextBox2, RichTextBox3})
        setTwipsGeometry(v, twipsGeometry(RichTextBox1));
    applyColours();
    // The whole-text view is the one shown at start, and the box Text1(0), which shares the views'
    // place, is hidden.
    st.ui.showView(2);
    st.ui.text1[0]->setVisible(false);
    // fitToScreen must come before the lines below: it moves Text1(2), Command6 and Frame2, whose
    // new places they read.
    fitToScreen();
    // Command2(4) ends at the right edge of Text1(2), and Command2(5) takes the same left,
    // directly above it.
    setTLeft(Command2[4], tLeft(Text1[2]) + tWidth(Text1[2]) - tWidth(Command2[4]));
    setTLeft(Command2[5], tLeft(Command2[4]));
    // The window ends 200 twips after the layout button; on a screen so
    // narrow that the comparison frame would reach past that, the window
    // takes the frame in whole, with a margin of 100.
    setTWidth(this, std::max(tLeft(Command6) + tWidth(Command6) + 200, tLeft(Frame2) + tWidth(Frame2) + 100));
    fitCaptions(this);
    // resizebo is set only after the whole start-up layout is done.
    st.resizebo = true;
    makeFolder(mapPath(QStringLiteral("d:\\Atovaq output\\")));
}

void Form1::Text1_Change(int index) { tovaq::Text1_Change(st, index); }

void Form1::Form_Click() { searchReset(st); }

bool Form1::Form_QueryUnload()
{
    // exitconfirmed is set to -1 before the answer is checked, so the question is asked once per
    // run: after No, a later close request passes here straight away.
    if (st.exitconfirmed != 0)
        return true;
    st.X = dialogs.message(QStringLiteral("是否退出Tovaq？"), YesNo, QStringLiteral("Tovaq"));
    st.exitconfirmed = -1;
    if (st.X == AnswerNo)
        return false;
    // On Yes, the unload runs here, before the caller goes on to close the window.
    Form_Unload();
    return true;
}

void Form1::Form_Unload()
{
    // The window's timers stop with it, so no tick runs while the program ends.
    for (QTimer *t : Timer1)
        t->stop();
    for (QTimer *t : batchTimers)
        t->stop();
    // The parameter window is always unloaded; the designer is unloaded only if it is loaded, and
    // that also clears designershown.
    st.ui.paramWindow.unload();
    if (st.ui.designer.isLoaded()) {
        st.ui.designer.unload();
        st.designershown = 0;
    }
}

void Form1::closeEvent(QCloseEvent *e)
{
    // A close already under way, or one after the question was answered,
    // goes on at once.
    if (m_closing || st.exitconfirmed != 0) {
        m_closing = true;
        Form_Unload();
        e->accept();
        return;
    }
    // The question is never asked inside the close event: its box would run
    // its own event loop while the window system still counts the window as
    // closing, and a close request coming in meanwhile would be taken as done
    // without a question and tear the window down. The request is refused
    // here and asked about right after; requests made while the question
    // waits are the same request.
    e->ignore();
    if (m_exitAsked)
        return;
    m_exitAsked = true;
    // Because the call is queued, askToExit runs from the event loop after this close event has
    // returned.
    QMetaObject::invokeMethod(this, &Form1::askToExit, Qt::QueuedConnection);
}

void Form1::askToExit()
{
    const bool quit = Form_QueryUnload();
    // The flag is cleared once the answer is in. After No, exitconfirmed is already set, so the
    // next close request is accepted in closeEvent at once.
    m_exitAsked = false;
    if (!quit)
        return;
    // m_closing makes the close() below pass straight through closeEvent to Form_Unload and
    // acceptance.
    m_closing = true;
    close();
}

void Form1::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The window size is taken before Form_Resize lays out the controls again.
    takeWindowSize(this);
    Form_Resize(*this);
}

void Form1::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Restoring or maximising relays the window; minimising moves nothing.
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize(*this);
}

void Form1::mousePressEvent(QMouseEvent *e)
{
    // Frames, labels and other controls are not the bare background, even
    // when they pass a click on.
    m_bareClick = e->button() == Qt::LeftButton && !childAt(e->position().toPoint());
    QWidget::mousePressEvent(e);
}

void Form1::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // A click needs the left button, with both press and release on the bare background inside the
    // window. A drag from the background onto a control, or out of the window, is not a click.
    const bool click = m_bareClick && e->button() == Qt::LeftButton && rect().contains(p) && !childAt(p);
    // The flag is reset on every release, so a stale press can never count for a later release.
    m_bareClick = false;
    QWidget::mouseReleaseEvent(e);
    // Form_Click runs only after the base class has handled the release.
    if (click)
        Form_Click();
}

void Form1::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    if (picture.isNull())
        return;
    QPainter p(this);
    // The picture is stretched over the whole window, unlike Form3, which draws it at its own
    // size.
    p.drawPixmap(rect(), picture);
}

} // namespace tovaq
