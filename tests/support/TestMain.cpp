#include "support/TestBinary.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

// The engines' test binaries: an event loop without windows. The engines know
// no window, so their binaries do not even load the widgets library.
int main(int argc, char **argv)
{
    tovaq::test::TestBinary binary;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return binary.run();
}

TEST(EngineBinary, LoadsNoWidgetsLibrary)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libQt6Widgets"));
}
