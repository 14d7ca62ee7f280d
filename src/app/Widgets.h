#pragma once

#include "app/BoxSignals.h"
#include "app/ModelLink.h"
#include "state/ViewModel.h"
#include "views/RichView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tovaq {

// A text box showing a TextBoxModel over the Qt box it is: its key, mouse and
// focus events go on to the program's handlers through `events`. The middle
// button never pastes, and there is no context menu of the widget's own.
template <class QtBox> class ModelBox : public QtBox {
public:
    ModelBox(TextBoxModel &model, QWidget *parent = nullptr);
    TextBoxModel &model() { return m_model; }
    BoxSignals events;

protected:
    // Whether the box still types a key its handler left in place.
    virtual bool typesKey(int) const { return true; }

    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    TextBoxModel &m_model;
};

extern template class ModelBox<QLineEdit>;
extern template class ModelBox<QPlainTextEdit>;

// A one-line box: Enter and Esc go to its handler alone.
class LineBox : public ModelBox<QLineEdit> {
    Q_OBJECT
public:
    using ModelBox::ModelBox;

protected:
    bool typesKey(int key) const override { return key != 13 && key != 27; }
};

// A multi-line box, where Enter gives CR LF; a paste takes the plain text.
class MemoBox : public ModelBox<QPlainTextEdit> {
    Q_OBJECT
public:
    using ModelBox::ModelBox;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

// A view of the main window: its mouse and focus events go on to the
// program's handlers.
class RichTextBox : public RichView {
    Q_OBJECT
public:
    using RichView::RichView;
    BoxSignals events;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

// The key code a key event gives, as the program's key handlers count it:
// 13 Enter, 27 Esc, 8 Backspace, else the character's code; 0 for no character.
int keyAscii(const QKeyEvent *e);

// An option button drawn as a push button; a click selects it.
class OptionButton : public QPushButton {
    Q_OBJECT
public:
    OptionButton(OptionModel &model, const QString &caption, QWidget *parent = nullptr);
    OptionModel &model() { return m_model; }

private:
    OptionModel &m_model;
};

} // namespace tovaq
