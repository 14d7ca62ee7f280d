/*
 * Checks whole-file reads, file existence and the listing of a folder's files, using files written
 * under home() and under the drives folder that Windows drive letters map to.
 */
#include "platform/FileSystem.h"

#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;

namespace {

class FileSystemTest : public test::ProgramFolderTest {};

TEST_F(FileSystemTest, WholeReadsExistenceAndAFolderWalkInNameOrder)
{
    writeAnsi(QStringLiteral("a.txt"), QStringLiteral("一\nb\r\n"));
    writeRaw(QStringLiteral("empty.txt"), QByteArray());
    // The lone line feed after 一 comes back as CR LF, while the existing CR LF stays a single
    // pair. An empty file reads as an empty string, and only a missing file reads as nullopt.
    EXPECT_EQ(readWholeFile(home(QStringLiteral("a.txt"))), QStringLiteral("一\r\nb\r\n"));
    EXPECT_EQ(readWholeFile(home(QStringLiteral("empty.txt"))), QString());
    EXPECT_EQ(readWholeFile(home(QStringLiteral("none.txt"))), std::nullopt);
    EXPECT_TRUE(fileExists(home(QStringLiteral("a.txt"))));
    // home() names a folder, which does not count as a file.
    EXPECT_FALSE(fileExists(home()));

    const QString folder = drives() + QStringLiteral("/e/walk");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // Only the first .~tovaq. name has the ten lower-case letters and digits of a staging name,
    // while "mine" has four. The expected list is in byte order: $ before ., and upper-case A
    // before a.
    for (const char *name : {"b.xlsx", "A.xlsx", "$lock.xlsx", "a.xlsx", ".hidden.xlsx",
                             ".~tovaq.k1ll3d0001.xlsx", ".~tovaq.mine.xlsx"}) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Through the drive mapping; folders are no files, and a staging file
    // that a killed save left is not walked, but a user's file named like one is.
    EXPECT_EQ(folderFiles(QStringLiteral("e:\\walk\\")),
              (QStringList{QStringLiteral("$lock.xlsx"), QStringLiteral(".hidden.xlsx"),
                           QStringLiteral(".~tovaq.mine.xlsx"), QStringLiteral("A.xlsx"),
                           QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx")}));
    // A folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(folderFiles(QStringLiteral("e:\\missing\\")).isEmpty());
}

} // namespace
