#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/TextRoom.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>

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
        // From the root: the default drive, c:.
        {"\\etc\\passwd", drives() + QStringLiteral("/c/etc/passwd")},
        {"\\..\\x", drives() + QStringLiteral("/c/x")},
        {"\\out\\", drives() + QStringLiteral("/c/out/")},
        // Relative: cleaned inside the program folder.
        {"..\\..\\z1.xlsx", home(QStringLiteral("z1.xlsx"))},
        {"a\\..\\..\\b\\.\\c.txt", home(QStringLiteral("b/c.txt"))},
        {"out\\", home(QStringLiteral("out/"))},
        // Network shares lead nowhere.
        {"\\\\server\\share\\a.txt", QString()},
        {"//server/share/a.txt", QString()},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(mapPath(path), c.expected) << c.path;
        EXPECT_EQ(pathRefusal(path).has_value(), c.expected.isEmpty()) << c.path;
    }
    EXPECT_EQ(pathRefusal(QStringLiteral("\\\\server\\share")),
              QStringLiteral("不能使用网络共享路径“\\\\server\\share”，请使用本机的盘符路径。"));
    EXPECT_EQ(programFolder(), home());
}

TEST_F(FilesTest, NamesFromDataNeverChooseTheFolder)
{
    EXPECT_EQ(safeFileName(QStringLiteral("..\\a/b:c..d")), QStringLiteral("___a_b_c__d"));
    EXPECT_EQ(safeFileName(QStringLiteral("a\x01"
                                          "b\x1b"
                                          "c\td\x7f\u0085e-n3.doc")),
              QStringLiteral("a_b_c_d__e-n3.doc"));
    // A name that would pass for a staging file would be hidden and swept away.
    EXPECT_EQ(safeFileName(QStringLiteral(".~tovaq.x-n3.doc")), QStringLiteral("_~tovaq.x-n3.doc"));
    EXPECT_EQ(safeFileName(QStringLiteral(".hidden.doc")), QStringLiteral(".hidden.doc"));
}

TEST_F(FilesTest, ReadGivesCrLfLineEndsWhereverTheChunksAreCut)
{
    // A line feed is lone or not by the character before it, also when that
    // character came in the chunk before.
    const struct Case {
        QString file;
        QString text;
    } cases[] = {
        {QStringLiteral("一\n二\r\n三\r四\n"), QStringLiteral("一\r\n二\r\n三\r四\r\n")},
        {QStringLiteral("\n\n\n"), QStringLiteral("\r\n\r\n\r\n")},
        {QStringLiteral("a\r\n\nb\r"), QStringLiteral("a\r\n\r\nb\r")},
        {QStringLiteral("no line end"), QStringLiteral("no line end")},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = ansi(c.file);
        writeRaw(QStringLiteral("a.txt"), bytes);
        for (qsizetype chunk = 1; chunk <= bytes.size(); ++chunk) {
            const TextRead r = readTextFile(home(QStringLiteral("a.txt")), chunk);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.text, c.text) << c.file.toStdString() << " in chunks of " << chunk;
        }
        EXPECT_EQ(withCrLf(c.file), c.text);
    }
    EXPECT_FALSE(readTextFile(home(QStringLiteral("missing.txt"))).ok());
}

TEST_F(FilesTest, ATextIsReadIntoABlockWithRoomToGrowAndForWhatTheCallerAdds)
{
    // What a view asks of a text it is handed: room for a sixteenth more once
    // it is big, after the caller added its two characters, so the view keeps
    // the block the file was read into. Sizes below, at and above where a
    // text counts as big, in ASCII and in two-byte characters.
    const auto lines = [](const QString &line, qsizetype size) {
        return line.repeated(size / line.size()) + QString(size % line.size(), u'x');
    };
    const QString ascii = QStringLiteral("0123456789abcdef\r\n");
    for (const QString &text :
         {lines(ascii, 1000), lines(ascii, 262'141), lines(ascii, 262'142), lines(ascii, 262'143),
          lines(ascii, 1'000'000), lines(QStringLiteral("中文的一行字\r\n"), 300'000)}) {
        writeAnsi(QStringLiteral("a.txt"), text);
        TextRead r = readTextFile(home(QStringLiteral("a.txt")), ReadChunkBytes, 2);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.text, text);
        const QChar *block = r.text.constData();
        r.text += QStringLiteral("\r\n");
        EXPECT_EQ(r.text.constData(), block) << text.size();
        EXPECT_GE(r.text.capacity(), textCapacity(r.text.size())) << text.size();
    }
}

TEST_F(FilesTest, TextsAboveTheLimitAreRefusedBeforeReading)
{
    // Sparse files: their size costs no disk and no reading.
    for (const qint64 size : {MaxTextFileBytes + 1, (qint64(1) << 29) + 1}) {
        QFile big(home(QStringLiteral("big.txt")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(size));
        big.close();
        const TextRead r = readTextFile(big.fileName());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(*r.error,
                  QStringLiteral("文件太大，无法读入：%1 有 %2 字节，最多只能读入 268435456 字节（256 MB）。")
                      .arg(big.fileName())
                      .arg(size));
    }
}

TEST_F(FilesTest, ReadingInChunksKeepsCharactersCutBetweenThem)
{
    // Two-byte characters at every offset against every chunk size, a bad
    // byte among them and a lead byte cut off at the end.
    const QByteArray bytes = ansi(QStringLiteral("中a文\n字典b")) + QByteArray("\x81") +
                             ansi(QStringLiteral("牛")) + QByteArray("\xd6");
    writeRaw(QStringLiteral("gbk.txt"), bytes);
    const QString whole = withCrLf(decodeAnsi(bytes));
    EXPECT_TRUE(whole.startsWith(QStringLiteral("中a文\r\n字典b")));
    for (qsizetype chunk = 1; chunk <= bytes.size(); ++chunk) {
        EXPECT_EQ(decodeAnsi(bytes, chunk), decodeAnsi(bytes)) << chunk;
        const TextRead r = readTextFile(home(QStringLiteral("gbk.txt")), chunk);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text, whole) << chunk;
    }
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

TEST_F(FilesTest, UnsyncedWritesReplaceWholeAndKeepPermissions)
{
    for (const FileSync sync : {FileSync::Synced, FileSync::Unsynced}) {
        const QString path = home(QStringLiteral("kept.txt"));
        QFile::remove(path);
        ASSERT_FALSE(writeBytes(path, "old", sync));
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_FALSE(writeBytes(path, "new\r\n", sync));
        EXPECT_EQ(readRaw(QStringLiteral("kept.txt")), QByteArray("new\r\n"));
        // The owner's, group's and others' bits.
        EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A target that cannot be replaced fails, and no temporary file is left.
        QDir(home()).mkpath(QStringLiteral("dir.txt"));
        EXPECT_TRUE(writeBytes(home(QStringLiteral("dir.txt")), "x", sync).has_value());
        EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
    }
}

} // namespace
