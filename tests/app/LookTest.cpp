#include "app/AnalysisLayout.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Form4.h"
#include "support/ProgramFolderTest.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using namespace tovaq;

namespace {

// Screens of 1920 and 1366 pixels, in twips.
const float Screens[] = {1920 * 15, 1366 * 15};

// Why a control's caption does not show whole in it, or nothing. The room is
// the control less a frame of 2 pixels (and a line edit's margins of 2 and
// its cursor); a one-line caption must fit its width, and its ink its height.
QString clipped(const QWidget *w)
{
    QString text;
    QRectF room = w->rect();
    bool wrapped = false;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        text = b->text();
        room.adjust(2, 2, -2, -2);
    } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        text = e->text();
        room.adjust(4, 2, -5, -2);
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        text = l->text();
        room = l->contentsRect();
        wrapped = l->wordWrap();
    } else if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
        text = g->title();
        room.adjust(0, 0, 0, 1e6);
    } else {
        return {};
    }
    const QFontMetricsF fm(w->font(), w);
    if (wrapped) {
        const QRectF used = fm.boundingRect(room, Qt::TextWordWrap, text);
        return used.height() <= room.height() ? QString() : QStringLiteral("lines cut");
    }
    if (fm.horizontalAdvance(text) > room.width())
        return QStringLiteral("too wide: %1 > %2").arg(fm.horizontalAdvance(text)).arg(room.width());
    if (fm.tightBoundingRect(text).height() > room.height())
        return QStringLiteral("too high");
    return {};
}

void expectCaptionsWhole(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QString why = clipped(w);
        EXPECT_TRUE(why.isEmpty()) << window->objectName().toStdString() << " "
                                   << w->objectName().toStdString() << ": " << why.toStdString();
        // No control reaches past its window's edge.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << w->objectName().toStdString();
    }
}

class LookTest : public test::ProgramFolderTest {};

TEST_F(LookTest, EveryCaptionShowsWholeAtBothScreenSizes)
{
    for (float screen : Screens) {
        SCOPED_TRACE(screen);
        ProgramState st;
        Form1 f(st, dialogs, screen);
        f.show();
        expectCaptionsWhole(&f);
        Command6_Click(f); // the analysis layout: the frames, their buttons and arrows
        expectCaptionsWhole(&f);
        showParamWindow(st);
        expectCaptionsWhole(f.form3);
        st.ui.designer.setVisible(true);
        expectCaptionsWhole(f.form4);
        f.form3->hide();
        f.form4->hide();
    }
}

TEST_F(LookTest, PagingSymbolsAreAsWideAsTheDesignDrawsThem)
{
    ProgramState st;
    Form1 f(st, dialogs, Screens[0]);
    // The design font draws each of these symbols a full em wide at 9 points.
    const qreal designed = 3 * 9 * f.logicalDpiY() / 72.0;
    for (int i : {0, 1}) {
        const QPushButton *b = f.Command2[static_cast<size_t>(i)];
        const QFontMetricsF fm(b->font(), b);
        EXPECT_GE(fm.horizontalAdvance(b->text()), designed * 0.9) << b->text().toStdString();
        EXPECT_GE(fm.tightBoundingRect(b->text()).height(), 9 * f.logicalDpiY() / 72.0 * 0.75);
    }
}

TEST_F(LookTest, EveryWindowHasTheProgramsIcon)
{
    ProgramState st;
    Form1 f(st, dialogs, Screens[0]);
    for (QWidget *w :
         {static_cast<QWidget *>(&f), static_cast<QWidget *>(f.form3), static_cast<QWidget *>(f.form4)}) {
        const QImage icon = w->windowIcon().pixmap(32, 32).toImage();
        ASSERT_FALSE(icon.isNull()) << w->objectName().toStdString();
        // Painted, not blank: its middle is opaque.
        EXPECT_EQ(icon.pixelColor(16, 16).alpha(), 255) << w->objectName().toStdString();
    }
}

class FrameLabelTest : public test::ProgramFolderTest {
protected:
    ProgramState st;
    Form1 f{st, dialogs, Screens[1]};

    std::vector<QLabel *> labels() const
    {
        std::vector<QLabel *> all;
        for (QLabel *l : f.Label1)
            if (l)
                all.push_back(l);
        for (QLabel *l : f.Label2)
            if (l)
                all.push_back(l);
        return all;
    }
};

TEST_F(FrameLabelTest, ArrowsStandBetweenTheButtonsAndTakeNoClick)
{
    ASSERT_EQ(labels().size(), 17u);
    for (QLabel *l : labels()) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->testAttribute(Qt::WA_TransparentForMouseEvents));
        auto *frame = qobject_cast<QGroupBox *>(l->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->rect().contains(l->geometry()));
        for (QAbstractButton *b : frame->findChildren<QAbstractButton *>())
            EXPECT_FALSE(l->geometry().intersects(b->geometry())) << b->objectName().toStdString();
        // Nor over the frame's title.
        const QRect title(0, 0, QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 16,
                          QFontMetrics(frame->font()).height());
        EXPECT_FALSE(l->geometry().intersects(title));
    }
}

TEST_F(FrameLabelTest, ClickAtTheCornerOnceCoveredReachesTheButton)
{
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Command6_Click(f);
    // ";" selects the records outside the intersection; the corner the "↓"
    // used to lie over is its upper part, right of the middle.
    const QPushButton *semicolon = f.Command9[4];
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n将要显示的是2个表中 ”不∩“的记录行。"),
                          QStringLiteral("Tovaq "));
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, semicolon->mapTo(&f, QPoint(10, 3)));
    EXPECT_TRUE(st.subtraction);
    EXPECT_TRUE(dialogs.allAnswered());
    // A click on an arrow falls through to its frame: nothing runs.
    const QLabel *arrow = f.Label1[5];
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, arrow->mapTo(&f, arrow->rect().center()));
    EXPECT_EQ(dialogs.shown().size(), 1);
}

} // namespace
