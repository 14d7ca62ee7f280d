#pragma once

#include <QTest>
#include <QWidget>

namespace tovaq::test {

// A double click with the left button as the user makes it. QTest's double
// click is the second press alone; the button is let go after it, so the
// next simulated mouse event does not carry it held.
inline void doubleClick(QWidget *widget, QPoint at = QPoint())
{
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

} // namespace tovaq::test
