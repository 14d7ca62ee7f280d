#include "app/Widgets.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tovaq {

int keyAscii(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString t = e->text();
    return t.isEmpty() ? 0 : t[0].unicode();
}

// ---- LineBox

LineBox::LineBox(TextBoxModel &model, QWidget *parent) : QLineEdit(parent), m_model(model)
{
    setObjectName(model.objectName());
    setContextMenuPolicy(Qt::NoContextMenu);
    new ModelLink(this, m_model);
}

void LineBox::keyPressEvent(QKeyEvent *e)
{
    int key = keyAscii(e);
    if (key != 0) {
        emit events.keyPress(key);
        if (key == 0 || key == 13 || key == 27)
            return;
    }
    QLineEdit::keyPressEvent(e);
}

void LineBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton)
        QLineEdit::mousePressEvent(e);
    events.forwardPress(this, e);
}

void LineBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton)
        QLineEdit::mouseReleaseEvent(e);
    events.forwardRelease(this, e);
}

void LineBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit events.dblClick();
}

void LineBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    events.forwardFocus(e, true);
}

void LineBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    events.forwardFocus(e, false);
}

// ---- MemoBox

MemoBox::MemoBox(TextBoxModel &model, QWidget *parent) : QPlainTextEdit(parent), m_model(model)
{
    setObjectName(model.objectName());
    setContextMenuPolicy(Qt::NoContextMenu);
    new ModelLink(this, m_model);
}

void MemoBox::keyPressEvent(QKeyEvent *e)
{
    int key = keyAscii(e);
    if (key != 0) {
        emit events.keyPress(key);
        if (key == 0)
            return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void MemoBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton)
        QPlainTextEdit::mousePressEvent(e);
    events.forwardPress(this, e);
}

void MemoBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton)
        QPlainTextEdit::mouseReleaseEvent(e);
    events.forwardRelease(this, e);
}

void MemoBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit events.dblClick();
}

void MemoBox::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    events.forwardFocus(e, true);
}

void MemoBox::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    events.forwardFocus(e, false);
}

void MemoBox::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insertPlainText(source->text());
}

// ---- OptionButton

OptionButton::OptionButton(OptionModel &model, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent), m_model(model)
{
    setCheckable(true);
    setChecked(m_model.value());
    connect(&m_model, &OptionModel::valueChanged, this, &QPushButton::setChecked);
    // A click always selects; clicking a selected option keeps it selected.
    connect(this, &QPushButton::toggled, this, [this](bool on) {
        if (!on && m_model.value())
            setChecked(true);
        else
            m_model.setValue(on);
    });
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    RichView::mousePressEvent(e);
    events.forwardPress(this, e);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    RichView::mouseReleaseEvent(e);
    events.forwardRelease(this, e);
}

void RichTextBox::focusInEvent(QFocusEvent *e)
{
    RichView::focusInEvent(e);
    events.forwardFocus(e, true);
}

void RichTextBox::focusOutEvent(QFocusEvent *e)
{
    RichView::focusOutEvent(e);
    events.forwardFocus(e, false);
}

} // namespace tovaq
