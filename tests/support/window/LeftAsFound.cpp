#include "LeftAsFound.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace tovaq::test {

namespace {

// Takes the releases that let held buttons go, as a control does.
class ReleaseTaker : public QWidget {
protected:
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

// Lets `held` go through QTest, which clears its record and the application's.
void letGo(Qt::MouseButtons held)
{
    ReleaseTaker taker;
    for (uint bit = 1; bit <= Qt::MaxMouseButton; bit <<= 1)
        if (held.testFlag(Qt::MouseButton(bit)))
            QTest::mouseRelease(&taker, Qt::MouseButton(bit));
}

} // namespace

void LeftAsFound::OnTestEnd(const ::testing::TestInfo &)
{
    if (const Qt::MouseButtons held = QTestPrivate::qtestMouseButtons | QGuiApplication::mouseButtons()) {
        ADD_FAILURE() << "the test left mouse buttons held: 0x" << std::hex << held.toInt();
        letGo(held);
    }
    if (const QWidget *popup = QApplication::activePopupWidget())
        ADD_FAILURE() << "the test left a popup open: " << popup->metaObject()->className();
    if (const QWidget *modal = QApplication::activeModalWidget())
        ADD_FAILURE() << "the test left a modal window open: " << modal->metaObject()->className();
}

} // namespace tovaq::test
