#include "ShownView.h"

#include "views/RichViewAccessible.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>

#include <vector>

using namespace tovaq;

namespace {

// The view through its accessibility interface, and the events it sends.
class RichViewAccessibleTest : public test::ShownView {
protected:
    void SetUp() override
    {
        ShownView::SetUp();
        setAccessibilityListener([this](QAccessibleEvent *e) { heard.push_back(describe(e)); });
    }
    void TearDown() override { setAccessibilityListener({}); }

    QAccessibleInterface *accessible() const { return QAccessible::queryAccessibleInterface(view.get()); }
    QAccessibleTextInterface *text() const { return accessible()->textInterface(); }

    // An event as "kind offset text".
    static QString describe(QAccessibleEvent *e)
    {
        switch (e->type()) {
        case QAccessible::TextCaretMoved:
            return QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent *>(e)->cursorPosition());
        case QAccessible::TextSelectionChanged: {
            auto *s = static_cast<QAccessibleTextSelectionEvent *>(e);
            return QStringLiteral("selection %1 %2").arg(s->selectionStart()).arg(s->selectionEnd());
        }
        case QAccessible::TextInserted: {
            auto *i = static_cast<QAccessibleTextInsertEvent *>(e);
            return QStringLiteral("insert %1 %2").arg(i->changePosition()).arg(i->textInserted());
        }
        case QAccessible::TextRemoved: {
            auto *r = static_cast<QAccessibleTextRemoveEvent *>(e);
            return QStringLiteral("remove %1 %2").arg(r->changePosition()).arg(r->textRemoved());
        }
        case QAccessible::TextUpdated: {
            auto *u = static_cast<QAccessibleTextUpdateEvent *>(e);
            return QStringLiteral("update %1 %2 %3").arg(u->changePosition()).arg(u->textRemoved().size()).arg(u->textInserted());
        }
        default: return QStringLiteral("other");
        }
    }

    std::vector<QString> heard;
};

TEST_F(RichViewAccessibleTest, TheTextIsReadAndSelectedInItsShownOffsets)
{
    setText(QStringLiteral("第一行\r\nsecond line\r\nthird"));
    QAccessibleInterface *a = accessible();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().multiLine);
    EXPECT_TRUE(a->state().editable);
    QAccessibleTextInterface *t = text();
    ASSERT_NE(t, nullptr);
    // One "\n" a line break, and every offset counted in that text.
    const QString shown = QStringLiteral("第一行\nsecond line\nthird");
    EXPECT_EQ(a->text(QAccessible::Value), shown);
    EXPECT_EQ(t->characterCount(), shown.size());
    EXPECT_EQ(t->text(0, t->characterCount()), shown);
    EXPECT_EQ(t->text(4, 10), QStringLiteral("second"));
    EXPECT_EQ(t->text(3, 5), QStringLiteral("\ns"));

    // The program's selection, in shown offsets.
    model.setSelStart(5);
    model.setSelLength(6);
    settle();
    int from = -1, to = -1;
    t->selection(0, &from, &to);
    EXPECT_EQ(t->selectionCount(), 1);
    EXPECT_EQ(std::pair(from, to), std::pair(4, 10));
    EXPECT_EQ(t->cursorPosition(), 10);

    // A selection set by shown offsets selects those characters, past line breaks too.
    t->setSelection(0, 16, 21);
    EXPECT_EQ(model.selText(), QStringLiteral("third"));
    t->setSelection(0, 0, 5);
    EXPECT_EQ(model.selText(), QStringLiteral("第一行\r\ns"));
    t->setCursorPosition(16);
    EXPECT_EQ(model.selStart(), 18);
    EXPECT_EQ(model.selLength(), 0);
    EXPECT_EQ(t->cursorPosition(), 16);

    // A character's place on screen and back.
    const QRect r = t->characterRect(5);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_GT(r.width(), 1);
    EXPECT_EQ(t->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), 5);
    EXPECT_EQ(t->characterRect(4).top(), r.top());
    EXPECT_GT(t->characterRect(16).top(), r.top());

    // Words, rows, paragraphs and characters around an offset.
    struct Boundary {
        QAccessible::TextBoundaryType type;
        int offset;
        QString at, before, after;
    };
    const Boundary boundaries[] = {
        {QAccessible::CharBoundary, 4, QStringLiteral("s"), QStringLiteral("\n"), QStringLiteral("e")},
        {QAccessible::WordBoundary, 6, QStringLiteral("second"), QStringLiteral("\n"), QStringLiteral(" ")},
        {QAccessible::LineBoundary, 6, QStringLiteral("second line"), QStringLiteral("第一行"), QStringLiteral("third")},
        {QAccessible::ParagraphBoundary, 12, QStringLiteral("second line"), QStringLiteral("第一行"),
         QStringLiteral("third")},
        {QAccessible::NoBoundary, 12, shown, QString(), QString()},
    };
    for (const Boundary &b : boundaries) {
        int start = -1, end = -1;
        EXPECT_EQ(t->textAtOffset(b.offset, b.type, &start, &end), b.at) << b.type;
        EXPECT_EQ(t->text(start, end), b.at) << b.type;
        EXPECT_EQ(t->textBeforeOffset(b.offset, b.type, &start, &end), b.before) << b.type;
        EXPECT_EQ(t->textAfterOffset(b.offset, b.type, &start, &end), b.after) << b.type;
    }

    // Edits by shown offsets; a "\n" given becomes the text's CR LF.
    QAccessibleEditableTextInterface *edit = a->editableTextInterface();
    edit->replaceText(4, 10, QStringLiteral("2nd"));
    EXPECT_EQ(model.text(), QStringLiteral("第一行\r\n2nd line\r\nthird"));
    edit->insertText(3, QStringLiteral("!\nnew"));
    EXPECT_EQ(model.text(), QStringLiteral("第一行!\r\nnew\r\n2nd line\r\nthird"));
    edit->deleteText(3, 8);
    EXPECT_EQ(model.text(), QStringLiteral("第一行\r\n2nd line\r\nthird"));
}

TEST_F(RichViewAccessibleTest, AHighlightedHitReportsItsColourAndSizeOverItsOwnStretch)
{
    setText(QStringLiteral("plain\r\nfind the word here\r\nmore"));
    const QColor base(250, 250, 240);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Text, QColor(10, 20, 30));
    view->setPalette(pal);
    // A hit highlighted as the searches do: colour, then size.
    model.setSelStart(16);
    model.setSelLength(4);
    model.setSelColor(QColor(255, 0, 0));
    model.setSelFontSize(20);
    model.setSelStart(0);
    settle();
    QAccessibleTextInterface *t = text();
    const QString family = view->font().families().value(0);

    int start = -1, end = -1;
    EXPECT_EQ(t->attributes(16, &start, &end),
              QStringLiteral("font-family:\"%1\";font-size:20pt;font-weight:normal;font-style:normal;"
                             "text-line-through-type:none;text-position:baseline;"
                             "background-color:rgb(250,250,240);color:rgb(255,0,0);")
                  .arg(family));
    EXPECT_EQ(std::pair(start, end), std::pair(15, 19));
    EXPECT_EQ(t->text(start, end), QStringLiteral("word"));
    // Before and after it, the view's own size and colour, up to the hit and to the line's end.
    const QString plain = t->attributes(10, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(6, 15));
    EXPECT_TRUE(plain.contains(QStringLiteral("font-size:12pt;"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("color:rgb(10,20,30);"))) << plain.toStdString();
    t->attributes(19, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(19, 25)); // " here" and its line break
    // A bold stretch over part of the hit splits it; the caret's offset is -2.
    model.setSelStart(18);
    model.setSelLength(6);
    model.setSelBold(true);
    model.setSelStart(19);
    settle();
    EXPECT_TRUE(t->attributes(-2, &start, &end).contains(QStringLiteral("font-weight:bold;")));
    EXPECT_EQ(std::pair(start, end), std::pair(17, 19));
    EXPECT_TRUE(t->attributes(16, &start, &end).contains(QStringLiteral("font-weight:normal;")));
    EXPECT_EQ(std::pair(start, end), std::pair(15, 17));
    EXPECT_TRUE(t->attributes(20, &start, &end).contains(QStringLiteral("font-size:12pt;")));
    EXPECT_EQ(std::pair(start, end), std::pair(19, 23));
}

TEST_F(RichViewAccessibleTest, ChangesAreToldInShownOffsetsAndTheCaretOnlyWhenItMoves)
{
    setText(QStringLiteral("ab\r\ncd"));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), QStringLiteral("update 0 0 ab\ncd"));
    heard.clear();

    key(Qt::Key_Down);
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("caret 3")});
    heard.clear();
    QTest::keyClicks(view.get(), QStringLiteral("x"));
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("insert 3 x"), QStringLiteral("caret 4")}));
    heard.clear();
    key(Qt::Key_Backspace);
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("remove 3 x"), QStringLiteral("caret 3")}));
    heard.clear();
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("selection 3 2"), QStringLiteral("caret 2")}));
    heard.clear();
    QTest::keyClicks(view.get(), QStringLiteral("Z"));
    EXPECT_EQ(heard.front(), QStringLiteral("update 2 1 Z"));

    // The program's change that splits a CR LF is told as what the shown text became.
    model.setText(QStringLiteral("a\r\nb"));
    settle();
    model.setSelStart(2);
    heard.clear();
    model.setSelText(QStringLiteral("x"));
    settle();
    EXPECT_EQ(heard.front(), QStringLiteral("insert 2 x\n"));
    settle();
    heard.clear();

    // Idle, with the focus and a blinking caret: nothing is told, and only the caret is drawn.
    int paints = 0;
    struct PaintCounter : QObject {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            *count += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    view->viewport()->installEventFilter(&counter);
    QTest::qWait(1200);
    view->viewport()->removeEventFilter(&counter);
    EXPECT_TRUE(heard.empty()) << heard.size();
    EXPECT_LE(paints, 6);
}

// A client that keeps its own copy of the text and the caret from the events
// alone, and reads the text again from an update's offset on where the update
// carries no text. Each event is checked against the text interface as it
// answers when the event arrives.
class Mirror {
public:
    explicit Mirror(QAccessibleTextInterface *t) : m_t(t) {}

    void hear(QAccessibleEvent *e)
    {
        switch (e->type()) {
        case QAccessible::TextInserted: {
            auto *i = static_cast<QAccessibleTextInsertEvent *>(e);
            change(i->changePosition(), QString(), i->textInserted());
            break;
        }
        case QAccessible::TextRemoved: {
            auto *r = static_cast<QAccessibleTextRemoveEvent *>(e);
            change(r->changePosition(), r->textRemoved(), QString());
            break;
        }
        case QAccessible::TextUpdated: {
            auto *u = static_cast<QAccessibleTextUpdateEvent *>(e);
            if (u->textRemoved().isEmpty() && u->textInserted().isEmpty())
                reread(u->changePosition());
            else
                change(u->changePosition(), u->textRemoved(), u->textInserted());
            break;
        }
        case QAccessible::TextCaretMoved:
            EXPECT_EQ(static_cast<QAccessibleTextCursorEvent *>(e)->cursorPosition(), m_t->cursorPosition());
            ++carets;
            break;
        case QAccessible::TextSelectionChanged: {
            auto *s = static_cast<QAccessibleTextSelectionEvent *>(e);
            const int start = s->selectionStart(), end = s->selectionEnd();
            int from = 0, to = 0;
            m_t->selection(0, &from, &to);
            EXPECT_EQ(m_t->selectionCount(), start == end ? 0 : 1);
            if (start != end) {
                EXPECT_EQ(std::pair(std::min(start, end), std::max(start, end)), std::pair(from, to));
            }
            selected = start != end;
            ++selections;
            break;
        }
        default: break;
        }
    }

    QString text;
    // The most characters one event carried, and the updates without text.
    qsizetype carried = 0;
    int rereads = 0;
    int carets = 0;
    int selections = 0;
    bool selected = false; // as the last selection event left it

private:
    void change(int at, const QString &removed, const QString &inserted)
    {
        ASSERT_GE(at, 0);
        ASSERT_LE(at + removed.size(), text.size());
        EXPECT_EQ(text.mid(at, removed.size()), removed);
        text.replace(at, removed.size(), inserted);
        carried = std::max(carried, std::max(removed.size(), inserted.size()));
        EXPECT_EQ(text, m_t->text(0, m_t->characterCount()));
    }
    void reread(int at)
    {
        ASSERT_GE(at, 0);
        ASSERT_LE(at, text.size());
        EXPECT_EQ(text.left(at), m_t->text(0, at));
        text = text.left(at) + m_t->text(at, m_t->characterCount());
        ++rereads;
    }

    QAccessibleTextInterface *m_t;
};

TEST_F(RichViewAccessibleTest, AClientFollowsEveryChangeFromTheEventsAndBigOnesCarryNoText)
{
    Mirror mirror(text());
    setAccessibilityListener([&](QAccessibleEvent *e) { mirror.hear(e); });
    const auto check = [&](const char *step) {
        settle();
        EXPECT_EQ(mirror.text, text()->text(0, text()->characterCount())) << step;
        EXPECT_LE(mirror.carried, RichView::MaxToldChange) << step;
        EXPECT_EQ(mirror.selected, text()->selectionCount() == 1) << step;
    };
    const auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) { key(k, m); };
    const QString big = numberedLines(9000);
    ASSERT_GT(big.size(), RichView::MaxToldChange);

    // Small changes carry their text: the first text, typing, paste, cut, undo.
    setText(QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(mirror.carried, 5);
    check("first text");
    press(Qt::Key_End);
    QTest::keyClicks(view.get(), QStringLiteral("xy"));
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq"));
    press(Qt::Key_V);
    press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_X);
    press(Qt::Key_Z);
    check("edits");
    EXPECT_EQ(mirror.rereads, 0);

    // Text replaced whole is read again, the caret told though it stays at 0.
    mirror.carets = 0;
    model.setText(big);
    check("replaced");
    EXPECT_EQ(std::pair(mirror.rereads, mirror.carets), std::pair(1, 1));

    // The program's many moves in one turn are told once, where they ended.
    mirror.carets = mirror.selections = 0;
    for (int i = 0; i < 1000; ++i) {
        model.setSelStart(40 * i);
        model.setSelLength(4);
    }
    check("moves");
    EXPECT_EQ(std::pair(mirror.carets, mirror.selections), std::pair(1, 1));

    // A big paste, a small change of the program's, the text cleared and set again.
    QGuiApplication::clipboard()->setText(shownText(big));
    press(Qt::Key_V);
    EXPECT_EQ(mirror.rereads, 2);
    check("big paste");
    model.setSelStart(30);
    model.setSelText(QStringLiteral("\r\nnew"));
    check("program's change");
    model.setText(QString());
    check("cleared");
    EXPECT_EQ(mirror.rereads, 3);
    setText(QStringLiteral("again"));
    check("set again");
    EXPECT_EQ(mirror.text, QStringLiteral("again"));

    // A client that comes while the view holds a text reads it, then follows.
    setText(QString());
    setAccessibilityListener({});
    setText(QStringLiteral("held"));
    mirror.text = text()->text(0, text()->characterCount());
    setAccessibilityListener([&](QAccessibleEvent *e) { mirror.hear(e); });
    setText(QStringLiteral("new"));
    check("set after a client came");
}

} // namespace
