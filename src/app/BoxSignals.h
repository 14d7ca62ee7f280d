#pragma once

#include <QObject>

class QFocusEvent;
class QMouseEvent;
class QWidget;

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

} // namespace tovaq
