#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;
using test::ansi;

namespace {

class FilesTest : public test::ProgramFolderTest {};

TEST_F(FilesTest, WindowsPathsMapUnderTheDrivesFolder)
{
    struct Case {
        const char *path;
        QString expected;
    } cases[] = {
        {"d:\\Atovaq output\\", drives() + QStringLiteral("/d/Atovaq output/")},
        {"D:/x/y.txt", drives() + QStringLiteral("/d/x/y.txt")},
        {"d:\\..\\..\\etc\\passwd", drives() + QStringLiteral("/d/etc/passwd")},
        {"c:", drives() + QStringLiteral("/c")},
        {"/tmp/a.txt", QStringLiteral("/tmp/a.txt")},
        {"coclus.txt", home(QStringLiteral("coclus.txt"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mapPath(QString::fromUtf8(c.path)), c.expected) << c.path;
    EXPECT_EQ(programFolder(), home());
}

TEST_F(FilesTest, NamesFromDataNeverChooseTheFolder)
{
    const QString name = safeFileName(QStringLiteral("..\\a/b:c..d"));
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_FALSE(name.contains(u'\\'));
    EXPECT_FALSE(name.contains(QStringLiteral("..")));
}

TEST_F(FilesTest, ReadGivesCrLfLineEnds)
{
    writeRaw(QStringLiteral("a.txt"), ansi(QStringLiteral("一\n二\r\n三\r四\n")));
    const TextRead r = readTextFile(home(QStringLiteral("a.txt")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text, QStringLiteral("一\r\n二\r\n三\r四\r\n"));
    EXPECT_FALSE(readTextFile(home(QStringLiteral("missing.txt"))).ok());
}

TEST_F(FilesTest, WritesAreWholeOrNothing)
{
    const QString path = home(QStringLiteral("out.txt"));
    ASSERT_FALSE(writeLines(path, {QStringLiteral("甲"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(readRaw(QStringLiteral("out.txt")), ansi(QStringLiteral("甲\r\n\r\nb\r\n")));
    // A target that cannot be written reports it and leaves the old file as it was.
    QDir(home()).mkpath(QStringLiteral("blocked.txt"));
    const Failure f = writeTextFile(home(QStringLiteral("blocked.txt")), QStringLiteral("x"));
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->contains(QStringLiteral("blocked.txt")));
    EXPECT_TRUE(writeTextFile(home(QStringLiteral("nofolder/x.txt")), QStringLiteral("x")).has_value());
    EXPECT_EQ(readRaw(QStringLiteral("out.txt")), ansi(QStringLiteral("甲\r\n\r\nb\r\n")));
}

} // namespace
