#include "app/AnalysisLayout.h"
#include "app/Form1.h"
#include "app/HoldDown.h"
#include "app/SearchReset.h"
#include "app/Wiring.h"

#include <QEvent>

namespace tovaq {

namespace {

// Passes the presses and releases of any mouse button over a hold-down
// button on to its handlers. A button that loses the mouse without a release
// (a message box takes the focus, the window goes inactive, the button is
// hidden or disabled) stops its timer, so the views never resize on their own.
class HoldDownWatcher : public QObject {
public:
    HoldDownWatcher(Form1 &f, int index) : QObject(&f), m_form(f), m_index(index) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *button = static_cast<QWidget *>(watched);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: Command2_MouseDown(m_form, m_index); break;
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut:
        case QEvent::Hide: Command2_MouseUp(m_form, m_index); break;
        case QEvent::EnabledChange:
        case QEvent::ActivationChange:
            if (!button->isEnabled() || !button->isActiveWindow())
                Command2_MouseUp(m_form, m_index);
            break;
        default: break;
        }
        return false;
    }

private:
    Form1 &m_form;
    int m_index;
};

void wireHoldDown(Form1 &f)
{
    for (int i : {2, 3, 4, 5})
        f.Command2[static_cast<size_t>(i)]->installEventFilter(new HoldDownWatcher(f, i));
    for (int i = 0; i < 4; ++i)
        QObject::connect(f.Timer1[static_cast<size_t>(i)], &QTimer::timeout, &f,
                         [&f, i] { Timer1_Timer(f, i); });
}

} // namespace

void wireLayout(Form1 &f)
{
    ProgramState &st = f.st;
    wireHoldDown(f);
    QObject::connect(f.Command6, &QPushButton::clicked, &f, [&f] { Command6_Click(f); });
    QObject::connect(f.Command3, &QPushButton::clicked, &f, [&st] { Command3_Click(st); });
    for (int i = 0; i < 6; ++i)
        QObject::connect(f.Text1Events[static_cast<size_t>(i)], &BoxSignals::dblClick, &f,
                         [&st, i] { Text1_DblClick(st, i); });
}

} // namespace tovaq
