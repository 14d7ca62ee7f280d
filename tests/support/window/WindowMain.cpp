#include "LeftAsFound.h"
#include "platform/Memory.h"
#include "support/TestBinary.h"

#include <QApplication>

#include <gtest/gtest.h>

// The window's and the views' test binaries run the real widgets, offscreen,
// with the program's way of handing out memory; a test fails when it leaves a
// button held or a popup open for the tests after it.
int main(int argc, char **argv)
{
    tovaq::reuseFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tovaq::test::TestBinary binary;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tovaq::test::LeftAsFound);
    return binary.run();
}
