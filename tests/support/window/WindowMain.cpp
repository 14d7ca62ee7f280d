#include "platform/Memory.h"
#include "support/TestBinary.h"

#include <QApplication>

#include <gtest/gtest.h>

// The window's and the views' test binaries run the real widgets, offscreen,
// with the program's way of handing out memory.
int main(int argc, char **argv)
{
    tovaq::reuseFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tovaq::test::TestBinary binary;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return binary.run();
}
