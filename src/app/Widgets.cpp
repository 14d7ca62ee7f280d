/*
 * Qt widgets that pass their events to the program's handlers. ModelBox wraps a one-line or
 * multi-line edit tied to a TextBoxModel and reports keys, mouse presses, double clicks and focus
 * through its BoxSignals. LineBox and MemoBox adjust which keys type and how pastes are taken, and
 * RichTextBox forwards a view's mouse and focus events. OptionButton mirrors an OptionModel as a
 * checkable push button.
 */
#include "app/Widgets.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tovaq {

// Special keys are mapped first because their text may be empty; other keys give the first UTF-16
// unit of the typed text, e.g. Shift+A gives 65, and an arrow key gives 0.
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

// ---- ModelBox

template <class QtBox>
ModelBox<QtBox>::ModelBox(TextBoxModel &model, QWidget *parent) : QtBox(parent), m_model(model)
{
    this->setObjectName(model.objectName());
    this->setContextMenuPolicy(Qt::NoContextMenu);
    new ModelLink(this, m_model);
}

template <class QtBox> void ModelBox<QtBox>::keyPressEvent(QKeyEvent *e)
{
    // The handler hears the key before the box types it; a key with a code reaches the Qt box only
    // if typesKey allows it, which is how LineBox keeps Enter and Esc. Keys giving 0 always go on
    // to the Qt box.
    int key = keyAscii(e);
    if (key != 0) {
        emit events.keyPress(key);
        if (key == 0 || !typesKey(key))
            return;
    }
    QtBox::keyPressEvent(e);
}

template <class QtBox> void ModelBox<QtBox>::mousePressEvent(QMouseEvent *e)
{
    // The middle button is withheld from the Qt box so it cannot paste, yet the program's handler
    // still receives it.
    if (e->button() != Qt::MiddleButton)
        QtBox::mousePressEvent(e);
    events.forwardPress(this, e);
}

template <class QtBox> void ModelBox<QtBox>::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton)
        QtBox::mouseReleaseEvent(e);
    events.forwardRelease(this, e);
}

template <class QtBox> void ModelBox<QtBox>::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt's own double-click handling runs before the program's signal.
    QtBox::mouseDoubleClickEvent(e);
    emit events.dblClick();
}

template <class QtBox> void ModelBox<QtBox>::focusInEvent(QFocusEvent *e)
{
    QtBox::focusInEvent(e);
    events.forwardFocus(e, true);
}

template <class QtBox> void ModelBox<QtBox>::focusOutEvent(QFocusEvent *e)
{
    QtBox::focusOutEvent(e);
    events.forwardFocus(e, false);
}

template class ModelBox<QLineEdit>;
template class ModelBox<QPlainTextEdit>;

// ---- MemoBox

void MemoBox::insertFromMimeData(const QMimeData *source)
{
    // Only the plain text is taken; a source without text inserts nothing.
    if (source && source->hasText())
        insertPlainText(source->text());
}

// ---- OptionButton

OptionButton::OptionButton(OptionModel &model, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent), m_model(model)
{
    setCheckable(true);
    setChecked(m_model.value());
    // A change in the model moves the button; the toggle that follows finds the model already at
    // that value.
    connect(&m_model, &OptionModel::valueChanged, this, &QPushButton::setChecked);
    // A click always selects; clicking a selected option keeps it selected.
    connect(this, &QPushButton::toggled, this, [this](bool on) {
        // Unchecking while the model still says selected re-checks the button, so only the model
        // can deselect an option.
        if (!on && m_model.value())
            setChecked(true);
        else
            m_model.setValue(on);
    });
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    // Qt's handling runs before the program's handler in each of these overrides.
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
