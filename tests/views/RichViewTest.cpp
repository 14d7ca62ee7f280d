#include "ShownView.h"

#include <QClipboard>
#include <QInputMethod>
#include <QSignalSpy>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>

#include <cstdlib>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace tovaq;

namespace {

using RichViewTest = test::ShownView;

TEST_F(RichViewTest, KeysMoveTheCaretOverCrLfAsOneBreakAndEditTheModel)
{
    setText(QStringLiteral("ab\r\ncd"));
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(model.selStart(), 6);
    QTest::keyClick(view.get(), Qt::Key_Left);
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(model.selStart(), 4);
    QTest::keyClick(view.get(), Qt::Key_Left); // over the CR LF at once
    EXPECT_EQ(model.selStart(), 2);
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(model.selStart(), 4);
    QTest::keyClick(view.get(), Qt::Key_Backspace); // removes the whole break
    EXPECT_EQ(model.text(), QStringLiteral("abcd"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(model.text(), QStringLiteral("ab\r\ncd"));
    QTest::keyClicks(view.get(), QStringLiteral("xy"));
    EXPECT_EQ(model.text(), QStringLiteral("ab\r\nxycd"));
    EXPECT_EQ(model.selStart(), 6);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(view->caretPosition(), model.selStart());
    EXPECT_LE(model.selStart(), 2);

    // Undo takes the typed word back whole, then the break; redo makes them again.
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.text(), QStringLiteral("ab\r\ncd"));
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.text(), QStringLiteral("abcd"));
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model.text(), QStringLiteral("ab\r\nxycd"));
    // The program's own change of the text ends what can be taken back.
    model.setSelStart(0);
    model.setSelText(QStringLiteral("P"));
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.text(), QStringLiteral("Pab\r\nxycd"));

    // A character committed by an input method is typed like a key.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(view.get(), &commit);
    EXPECT_EQ(model.text(), QStringLiteral("P中ab\r\nxycd"));
    // The input method's candidates stand at the caret, in the view's own coordinates.
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(view.get(), &query);
    const QRect imRect = query.value(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(view->mapToGlobal(imRect.topLeft()), view->viewport()->mapToGlobal(view->caretRect().topLeft()));
}

// A big text handed to the view whole keeps room to grow: keys, a paste and a
// listing the program adds at its end stay in its block even with memory
// taken right after it, where the C library could only have copied it into a
// new one. A big text its maker still holds is shown as it is, not copied.
TEST_F(RichViewTest, WhatIsAddedToABigTextStaysInItsBlock)
{
    const QString lines = numberedLines(100'000);
    model.setText(QString(lines.constData(), lines.size()));
    settle();
    const QChar *block = model.text().constData();
#if defined(__GLIBC__)
    // More than the heap holds free, so it can only stand after the text.
    const std::unique_ptr<void, decltype(&std::free)> after(std::malloc(mallinfo2().fordblks + (1 << 20)),
                                                            &std::free);
#endif
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view.get(), QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\nhere"));
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.text(), lines + QStringLiteral("abcpasted\r\nhere"));
    EXPECT_EQ(model.text().constData(), block);
    model.appendText(QStringLiteral("\r\nlisted\r\n"));
    EXPECT_EQ(model.text(), lines + QStringLiteral("abcpasted\r\nhere\r\nlisted\r\n"));
    EXPECT_EQ(model.text().constData(), block);
    EXPECT_EQ(model.selStart(), 0);

    setText(lines);
    EXPECT_EQ(model.text().constData(), lines.constData());
}

TEST_F(RichViewTest, ScrollingShowsEveryLineAndTheCaretIsKeptOnScreen)
{
    const QString text = numberedLines(2000);
    setText(text);
    EXPECT_EQ(view->lineCount(), 2001);
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1900);
    EXPECT_TRUE(onScreen(0));

    // The scroll bar's last position shows the last line whole.
    bar->setValue(bar->maximum());
    settle();
    const qsizetype lastLine = text.lastIndexOf(QStringLiteral("line 1999"));
    EXPECT_TRUE(onScreen(lastLine));
    EXPECT_TRUE(onScreen(text.size()));
    EXPECT_FALSE(onScreen(0));

    // The program moving the selection far away brings it on screen.
    const qsizetype middle = text.indexOf(QStringLiteral("line 1000\r\n"));
    model.setSelStart(middle);
    model.setSelLength(9);
    settle();
    EXPECT_TRUE(onScreen(middle));
    EXPECT_EQ(view->firstShownLine() <= 1000 && 1000 < view->firstShownLine() + 40, true);

    // The keys to the ends move the caret and the screen with it.
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(model.selStart(), text.size());
    EXPECT_TRUE(onScreen(text.size()));
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    EXPECT_EQ(view->firstShownLine(), 0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(RichViewTest, PageKeysMoveTheScreenAndTheCaretTogether)
{
    setText(numberedLines(300));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    ASSERT_EQ(view->firstShownLine(), 0);
    // A page down moves both a screen's rows: the caret keeps its row on screen and its column.
    key(Qt::Key_PageDown);
    const qsizetype page = view->firstShownLine();
    EXPECT_GT(page, 5);
    EXPECT_EQ(caretLine(), 2 + page);
    EXPECT_EQ(model.text().mid(model.selStart() - 1, 1), QStringLiteral("l"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(view->firstShownLine(), 2 * page);
    EXPECT_EQ(caretLine(), 2 + 2 * page);
    key(Qt::Key_PageUp);
    EXPECT_EQ(view->firstShownLine(), page);
    EXPECT_EQ(caretLine(), 2 + page);
    // With Shift it selects the page it passes.
    key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view->firstShownLine(), 0);
    EXPECT_EQ(caretLine(), 2);
    EXPECT_EQ(model.selText().count(QStringLiteral("\r\n")), page);
    // At the end the screen stops at the last line and the caret goes on to the text's end.
    for (int i = 0; i < 300 / static_cast<int>(page) + 1; ++i)
        key(Qt::Key_PageDown);
    EXPECT_EQ(view->caretPosition(), model.text().size());
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_TRUE(onScreen(model.text().size()));
}

TEST_F(RichViewTest, WordKeysPassLineBreaks)
{
    setText(QStringLiteral("ab \r\ncd\nef"));
    view->select(2, 2);
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(model.selStart(), 3);
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier); // over the CR LF
    EXPECT_EQ(model.selStart(), 5);
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ControlModifier); // over the lone LF
    EXPECT_EQ(model.selStart(), 8);
    // Ctrl+Delete at a line's end joins the next line to it.
    view->select(7, 7);
    QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(model.text(), QStringLiteral("ab \r\ncdef"));
}

TEST_F(RichViewTest, TheCaretIsFollowedAcrossALongTextWhileLayoutsAreDropped)
{
    // Each jump lays out a screen of lines no other jump has shown, so the
    // kept layouts overflow again and again while the caret is brought on screen.
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("%1 %2\r\n").arg(i).arg(QString(i % 37, u'w'));
    setText(text);
    for (int i = 23; i < 6000; i += 23) {
        const qsizetype at = text.indexOf(QStringLiteral("\r\n%1 ").arg(i)) + 2;
        model.setSelStart(at);
        settle();
        ASSERT_TRUE(onScreen(at)) << i;
    }
}

TEST_F(RichViewTest, TheCaretIsDrawnOnceWhereALongLineIsShownInChunks)
{
    view->setWordWrap(true);
    setText(QString(5000, u'x'));
    const qsizetype chunk = LineChunks::MaxChars;
    view->select(chunk, chunk);
    view->ensureCaretVisible();
    settle();
    ASSERT_TRUE(view->hasFocus());
    ASSERT_TRUE(onScreen(chunk));
    // Right of the first chunk's last character nothing is drawn: the caret stands at the next chunk's start.
    const QRect last = view->positionRect(chunk - 1);
    ASSERT_TRUE(onScreen(chunk - 1));
    const int col = last.x() + QFontMetrics(view->font()).horizontalAdvance(u'x');
    const QImage shot = view->viewport()->grab().toImage();
    int dark = 0;
    for (int y = last.top(); y <= last.bottom(); ++y)
        for (int x = col - 1; x <= col + 1; ++x)
            dark += shot.pixelColor(x, y).lightness() < 100;
    EXPECT_EQ(dark, 0);
}

TEST_F(RichViewTest, AWrappedLineTallerThanTheViewScrollsRowByRow)
{
    view->setWordWrap(true);
    QString words;
    for (int i = 0; i < 400; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    setText(words);
    EXPECT_EQ(view->lineCount(), 1);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_FALSE(onScreen(words.size()));
    bar->setValue(bar->maximum());
    settle();
    EXPECT_TRUE(onScreen(words.size()));
    EXPECT_FALSE(onScreen(0));
    // Every row fits the width: the rows of the end stand within the view.
    EXPECT_LE(view->positionRect(words.size()).right(), view->viewport()->width());
}

TEST_F(RichViewTest, ASelectionReachesPastTheScreenAndIsCopiedWhole)
{
    const QString text = numberedLines(500);
    setText(text);
    // Press at the start, scroll far down, Shift with a click extends the selection there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->positionRect(0).center());
    EXPECT_EQ(model.selStart(), 0);
    view->verticalScrollBar()->setValue(300);
    settle();
    const qsizetype target = text.indexOf(QStringLiteral("line 310"));
    ASSERT_TRUE(onScreen(target));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, view->positionRect(target).center());
    EXPECT_EQ(model.selStart(), 0);
    EXPECT_EQ(model.selLength(), target);
    EXPECT_EQ(model.selText(), text.left(target));

    // Shift with Page Down extends it a screen further. The copy holds it all,
    // with the platform's line ends; pasted back, they are CR LF again.
    QTest::keyClick(view.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(model.selStart(), 0);
    EXPECT_GT(model.selLength(), target);
    const QString copied = model.selText();
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shownText(copied));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(u'\r'));
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.text(), text + copied);

    // Dragging below the view scrolls it and extends the selection.
    view->verticalScrollBar()->setValue(0);
    view->select(0, 0);
    settle();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->positionRect(2).center());
    const int before = view->verticalScrollBar()->value();
    for (int i = 0; i < 5; ++i)
        QTest::mouseMove(view->viewport(), QPoint(20, view->viewport()->height() + 10 + i));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() + 20));
    EXPECT_GT(view->verticalScrollBar()->value(), before);
    EXPECT_EQ(model.selStart(), 2);
    EXPECT_GT(model.selLength(), 100);

    // Ctrl+A selects the whole text.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model.selText(), text + copied);
}

TEST_F(RichViewTest, SpansAreDrawnInTheirColourWhereverTheyStand)
{
    setText(numberedLines(300));
    const qsizetype hit = model.text().indexOf(QStringLiteral("line 250"));
    model.setSelStart(hit);
    model.setSelLength(8);
    model.setSelColor(Qt::red);
    model.setSelFontSize(20);
    model.setSelStart(hit);
    settle();
    ASSERT_TRUE(onScreen(hit));
    const QImage shot = view->viewport()->grab().toImage();
    const QRect r = view->positionRect(hit).united(view->positionRect(hit + 8));
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 10);
    // The larger size makes its line taller than a plain one.
    EXPECT_GT(view->positionRect(hit).height(), view->positionRect(0).height());
    EXPECT_EQ(view->formatAt(hit + 7).foreground().color(), QColor(Qt::red));
    EXPECT_FALSE(view->formatAt(hit + 8).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(RichViewTest, ComposedTextShowsAtTheCaretUntilCommittedAndDroppedTextIsTyped)
{
    setText(QStringLiteral("ab\r\ncd"));
    view->select(1, 1);
    settle();
    const QImage plain = view->viewport()->grab().toImage();
    QInputMethodEvent composing(QStringLiteral("zhong"), {{QInputMethodEvent::Cursor, 5, 1, QVariant()}});
    QApplication::sendEvent(view.get(), &composing);
    settle();
    EXPECT_EQ(model.text(), QStringLiteral("ab\r\ncd"));
    EXPECT_NE(view->viewport()->grab().toImage(), plain);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(view.get(), &commit);
    settle();
    EXPECT_EQ(model.text(), QStringLiteral("a中b\r\ncd"));

    // Text dropped from another program goes where it is dropped, with CR LF.
    QMimeData data;
    data.setText(QStringLiteral("x\ny"));
    const QPoint at = view->positionRect(5).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(model.text(), QStringLiteral("a中b\r\nx\r\nycd"));
    EXPECT_EQ(model.selText(), QStringLiteral("x\r\ny"));

    // A click inside a selection that drags nothing places the caret there.
    view->select(0, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->positionRect(1).center() + QPoint(1, 0));
    EXPECT_EQ(model.selStart(), 1);
    EXPECT_EQ(model.selLength(), 0);
}

// A double click selects a word and dragging on extends it by words; a
// third click selects the line with its break, and dragging on extends it
// by lines. Text dragged near an edge to be dropped scrolls the view.
TEST_F(RichViewTest, DoubleAndTripleClicksSelectWordsAndLinesAndDraggingExtendsThem)
{
    setText(QStringLiteral("one two three\r\nfour five\r\nsix"));
    QWidget *port = view->viewport();
    const QPoint two = view->positionRect(5).center();
    QTest::mouseClick(port, Qt::LeftButton, {}, two);
    QTest::mouseDClick(port, Qt::LeftButton, {}, two);
    EXPECT_EQ(model.selText(), QStringLiteral("two"));
    QTest::mouseMove(port, view->positionRect(16).center()); // in "four"
    EXPECT_EQ(model.selText(), QStringLiteral("two three\r\nfour"));
    QTest::mouseMove(port, view->positionRect(1).center()); // back in "one"
    EXPECT_EQ(model.selText(), QStringLiteral("one two"));
    QTest::mouseRelease(port, Qt::LeftButton, {}, view->positionRect(1).center());

    QTest::mouseClick(port, Qt::LeftButton, {}, two);
    QTest::mouseDClick(port, Qt::LeftButton, {}, two);
    QTest::mouseRelease(port, Qt::LeftButton, {}, two);
    QTest::mousePress(port, Qt::LeftButton, {}, two);
    EXPECT_EQ(model.selText(), QStringLiteral("one two three\r\n"));
    QTest::mouseMove(port, view->positionRect(17).center());
    EXPECT_EQ(model.selText(), QStringLiteral("one two three\r\nfour five\r\n"));
    QTest::mouseRelease(port, Qt::LeftButton, {}, view->positionRect(17).center());
    // A click after that places the caret again.
    QTest::qWait(QTest::mouseDoubleClickInterval + 50);
    QTest::mouseClick(port, Qt::LeftButton, {}, view->positionRect(16).center());
    EXPECT_EQ(model.selLength(), 0);

    setText(numberedLines(300));
    QMimeData data;
    data.setText(QStringLiteral("x"));
    const QPoint nearBottom(40, port->height() - 5);
    QDragEnterEvent enter(nearBottom, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &enter);
    QDragMoveEvent move(nearBottom, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::qWait(300);
    const int scrolled = view->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 2);
    QDragLeaveEvent leave;
    QApplication::sendEvent(port, &leave);
    QTest::qWait(150);
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
}

// The input method hears where the caret went, and text it is composing
// leaves the highlights on the characters they belong to.
TEST_F(RichViewTest, TheInputMethodFollowsTheCaretAndComposingKeepsHighlightsInPlace)
{
    setText(QStringLiteral("abcdef\r\nghi"));
    ASSERT_EQ(QGuiApplication::focusObject(), view.get());
    QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    key(Qt::Key_Down);
    key(Qt::Key_End);
    EXPECT_GE(moved.count(), 2);

    model.setSelStart(4);
    model.setSelLength(2);
    model.setSelColor(Qt::red);
    model.setSelStart(1);
    settle();
    QInputMethodEvent composing(QStringLiteral("WW"), {});
    QApplication::sendEvent(view.get(), &composing);
    settle();
    // The rightmost red is the last character of the first line, "f".
    const QImage shot = view->viewport()->grab().toImage();
    const QRect row = view->positionRect(0);
    const QColor paper = shot.pixelColor(row.left(), row.bottom() + 2);
    int lastInk = -1, lastRed = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            if (c == paper)
                continue;
            lastInk = x;
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                lastRed = x;
        }
    ASSERT_GT(lastRed, 0);
    EXPECT_GE(lastRed, lastInk - 2);
}

} // namespace
