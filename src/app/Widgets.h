#pragma once

#include "app/BoxSignals.h"
#include "app/ModelLink.h"
#include "state/ViewModel.h"
#include "views/RichView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tovaq {

// A text box showing a TextBoxModel: one line (QLineEdit) or several
// (multi-line, where Enter gives CR LF).
class LineBox : public QLineEdit {
    Q_OBJECT
public:
    LineBox(TextBoxModel &model, QWidget *parent = nullptr);
    TextBoxModel &model() { return m_model; }
    BoxSignals events;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    TextBoxModel &m_model;
};

class MemoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    MemoBox(TextBoxModel &model, QWidget *parent = nullptr);
    TextBoxModel &model() { return m_model; }
    BoxSignals events;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    TextBoxModel &m_model;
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
