#pragma once

#include "app/ModelLink.h"
#include "state/ViewModel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tovaq {

// Mouse events carry the button (1 left, 2 right, 4 middle), the shift state
// (1 Shift, 2 Ctrl, 4 Alt, added together) and the place in twips.
int buttonCode(Qt::MouseButton b);
int shiftCode(Qt::KeyboardModifiers m);

// The events of a box or a view, as the program's handlers take them.
class BoxSignals : public QObject {
    Q_OBJECT
public:
    // Passes a control's mouse and focus events on as the events below.
    void forwardPress(const QWidget *box, const QMouseEvent *e);
    void forwardRelease(const QWidget *box, const QMouseEvent *e);
    void forwardFocus(const QFocusEvent *e, bool in);

signals:
    // keyAscii may be changed by the handler; 0 swallows the key.
    void keyPress(int &keyAscii);
    void mouseDown(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void dblClick();
    void gotFocus();
    void lostFocus();
};

// A rich text view showing a ViewModel. Its own context menu and the X11
// middle-click paste are off: the program's popup menu and copy and paste
// take their place.
class RichView : public QPlainTextEdit {
    Q_OBJECT
public:
    RichView(ViewModel &model, QWidget *parent = nullptr);
    ViewModel &model() { return m_model; }
    // The widget's position of a text position, and back.
    qsizetype toWidget(qsizetype pos) const { return m_link->toWidget(pos); }
    qsizetype toModel(qsizetype pos) const { return m_link->toModel(pos); }
    void setWordWrap(bool on);
    BoxSignals events;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    ViewModel &m_model;
    ModelLink *m_link;
};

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
