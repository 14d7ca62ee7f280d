#include "ShownView.h"

#include "views/LineChunks.h"

using namespace tovaq;

namespace {

using RichViewRowsTest = test::ShownView;

// Where two wrapped rows meet, End leaves the caret at the end of the first
// and draws it there; Home then goes to that row's start.
TEST_F(RichViewRowsTest, EndAndHomeKeepToTheirRowWhereRowsAreWrapped)
{
    view->setWordWrap(true);
    struct Case {
        QString text;
        bool brokenAtBlank;
    };
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const Case cases[] = {{QString(200, QChar(0x4E2D)), false}, {words, true}};
    for (const Case &c : cases) {
        setText(c.text);
        const auto [rowStart, rowEnd] = view->rowAround(0);
        ASSERT_EQ(rowStart, 0);
        ASSERT_LT(rowEnd, c.text.size());
        const int firstRowTop = view->positionRect(0).top();
        ASSERT_GT(view->positionRect(rowEnd).top(), firstRowTop);

        key(Qt::Key_End);
        const qsizetype end = c.brokenAtBlank ? rowEnd - 1 : rowEnd;
        EXPECT_EQ(view->caretPosition(), end);
        EXPECT_EQ(view->caretRect().top(), firstRowTop);
        EXPECT_GT(view->caretRect().left(), view->positionRect(end - 1).left());
        key(Qt::Key_End); // stays
        EXPECT_EQ(view->caretPosition(), end);
        EXPECT_EQ(view->caretRect().top(), firstRowTop);
        key(Qt::Key_Home);
        EXPECT_EQ(view->caretPosition(), 0);
        // Shift with End and Home select the row, from either end.
        key(Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(model.selText(), c.text.left(end));
        EXPECT_EQ(view->caretRect().top(), firstRowTop);
        key(Qt::Key_End);
        key(Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_EQ(model.selText(), c.text.left(end));
        EXPECT_EQ(view->caretPosition(), 0);
        // A step right from the row's end goes on into the next row.
        key(Qt::Key_End);
        key(Qt::Key_Right);
        EXPECT_EQ(view->caretPosition(), end + 1);
        EXPECT_GT(view->caretRect().top(), firstRowTop);
    }

    // A click right of a row's end puts the caret there, on that row.
    setText(QString(200, QChar(0x4E2D)));
    const qsizetype rowEnd = view->rowAround(0).second;
    const int rowMiddle = view->positionRect(0).center().y();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 2, rowMiddle));
    EXPECT_EQ(view->caretPosition(), rowEnd);
    EXPECT_EQ(view->caretRect().center().y(), rowMiddle);

    // The end of a long line's chunk is such a boundary too.
    setText(QString(LineChunks::MaxChars + 300, u'x'));
    view->select(LineChunks::MaxChars - 1, LineChunks::MaxChars - 1);
    view->ensureCaretVisible();
    settle();
    const int lastRowTop = view->caretRect().top();
    key(Qt::Key_End);
    EXPECT_EQ(view->caretPosition(), LineChunks::MaxChars);
    EXPECT_EQ(view->caretRect().top(), lastRowTop);
    key(Qt::Key_Home);
    EXPECT_EQ(view->caretPosition(), view->rowAround(LineChunks::MaxChars - 1).first);
}

// A line far longer than a chunk, in a view that does not wrap: one row,
// shown whole by scrolling sideways, with End at its real end.
TEST_F(RichViewRowsTest, ALongLineIsOneRowScrolledSideways)
{
    QString longLine;
    while (longLine.size() < 10'000)
        longLine += QStringLiteral("some text 一些文字 ");
    longLine.truncate(10'000);
    const QString text = QStringLiteral("first\r\n") + longLine + QStringLiteral("\r\nlast");
    setText(text);
    const qsizetype start = 7, end = 7 + longLine.size();
    EXPECT_EQ(view->lineCount(), 3);
    EXPECT_EQ(view->rowCount(), 3);
    // No row holds less than a line: the next line stands right below this one.
    EXPECT_EQ(view->positionRect(end + 2).top(), view->positionRect(start).bottom() + 1);

    view->select(start + 2, start + 2);
    key(Qt::Key_End);
    EXPECT_EQ(view->caretPosition(), end);
    EXPECT_TRUE(onScreen(end));
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_GE(view->horizontalScrollBar()->maximum(), view->horizontalScrollBar()->value());
    // Up and Down go to the real lines above and below, keeping the place along the line.
    key(Qt::Key_Up);
    EXPECT_EQ(view->caretPosition(), 5);
    key(Qt::Key_Down);
    EXPECT_EQ(view->caretPosition(), end);
    key(Qt::Key_Down);
    EXPECT_EQ(view->caretPosition(), text.size());
    key(Qt::Key_Up);
    key(Qt::Key_Home);
    EXPECT_EQ(view->caretPosition(), start);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);

    // The chunks stand side by side: across a boundary the characters follow on.
    const LineChunks chunks(text, start, end);
    ASSERT_GT(chunks.count(), 2);
    const qsizetype boundary = chunks.start(2);
    view->ensureVisible(boundary);
    settle();
    ASSERT_TRUE(onScreen(boundary - 1) && onScreen(boundary + 1));
    const QFontMetricsF metrics(view->font());
    for (qsizetype pos : {boundary - 1, boundary})
        EXPECT_NEAR(view->positionRect(pos + 1).left() - view->positionRect(pos).left(),
                    metrics.horizontalAdvance(text[pos]), 1.5)
            << pos;
    EXPECT_EQ(view->positionRect(boundary).top(), view->positionRect(boundary - 1).top());
    // A click there finds the character clicked.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->positionRect(boundary + 1).center() + QPoint(1, 0));
    EXPECT_EQ(view->caretPosition(), boundary + 1);
}

// Chunks are laid out as they come on screen, their widths estimated until
// then: what is on screen stays where it is while they are, and while typing.
TEST_F(RichViewRowsTest, ScrollingAndTypingAlongALongLineKeepWhatIsShownInPlace)
{
    QString line;
    while (line.size() < 30'000)
        line += QStringLiteral("一些文字 some text ");
    setText(line);
    key(Qt::Key_End);
    settle();
    QScrollBar *side = view->horizontalScrollBar();
    // A character near the screen's left edge.
    const qsizetype near = view->positionAt(QPoint(40, view->caretRect().center().y()));
    ASSERT_TRUE(onScreen(near));
    const int x = view->positionRect(near).left();
    // A screen to the left: the chunks coming on screen move nothing already there.
    side->setValue(side->value() - view->viewport()->width() / 2);
    settle();
    ASSERT_TRUE(onScreen(near));
    EXPECT_EQ(view->positionRect(near).left(), x + view->viewport()->width() / 2);
    // A character typed there moves only what follows it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->positionRect(near + 2).topLeft() + QPoint(0, 2));
    settle();
    const int before = view->positionRect(near).left();
    QTest::keyClicks(view.get(), QStringLiteral("z"));
    settle();
    EXPECT_EQ(view->positionRect(near).left(), before);
    EXPECT_TRUE(onScreen(view->caretPosition()));
}

// Dragging a selection past an edge scrolls on a timer while the mouse is held still.
TEST_F(RichViewRowsTest, DraggingPastAnEdgeScrollsWhileTheMouseIsStill)
{
    setText(numberedLines(300) + QString(3000, u'w'));
    QWidget *port = view->viewport();
    QScrollBar *down = view->verticalScrollBar();
    QTest::mousePress(port, Qt::LeftButton, {}, view->positionRect(2).center());
    QTest::mouseMove(port, QPoint(20, port->height() + 30));
    const int once = down->value();
    QTest::qWait(400);
    EXPECT_GT(down->value(), once + 2);
    EXPECT_EQ(model.selStart(), 2);
    EXPECT_GT(caretLine(), view->firstShownLine());
    // Back inside, it stops; released, it stays stopped.
    QTest::mouseMove(port, QPoint(20, port->height() / 2));
    const int inside = down->value();
    QTest::qWait(200);
    EXPECT_EQ(down->value(), inside);
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(20, port->height() / 2));

    // Sideways, along the long last line.
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Home);
    settle();
    QScrollBar *side = view->horizontalScrollBar();
    ASSERT_EQ(side->value(), 0);
    const QPoint lineStart = view->positionRect(view->caretPosition()).center();
    QTest::mousePress(port, Qt::LeftButton, {}, lineStart);
    QTest::mouseMove(port, QPoint(port->width() + 20, lineStart.y()));
    QTest::qWait(400);
    EXPECT_GT(side->value(), 0);
    EXPECT_GT(model.selLength(), port->width() / QFontMetrics(view->font()).horizontalAdvance(u'w'));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(port->width() + 20, lineStart.y()));
    const int released = side->value();
    QTest::qWait(150);
    EXPECT_EQ(side->value(), released);
}

} // namespace
