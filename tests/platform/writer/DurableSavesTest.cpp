#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

#include <cerrno>

using namespace tovaq;

namespace {

// What a power cut right after "saved" finds depends on which names reached
// the disk: a save is reported only once the new bytes, and the folder that
// names them, are synced; a write in place syncs its folder again once the
// copy of the old bytes is gone, so the copy never comes back to say the
// write was cut short.
class DurableSavesTest : public test::ProgramFolderTest {
protected:
    // The steps a save takes that put something on the disk, in order, with
    // the folder written shown as "<folder>", a staging file's name, or the
    // one the system gives it while it has none, as "<staged>" and a kept
    // copy's as "<kept>".
    QStringList stepsOf(const std::function<void()> &save)
    {
        QStringList steps;
        const QString folder = QDir(home()).absolutePath();
        test::fileStep = [&](const QString &step) {
            QString shown = step;
            shown.replace(QRegularExpression(QStringLiteral("\\S*/\\.~tovaq\\.kept\\.[a-z0-9]{10}\\.\\S*")),
                          QStringLiteral("<kept>"));
            shown.replace(QRegularExpression(QStringLiteral("\\S*/\\.~tovaq\\.[a-z0-9]{10}")),
                          QStringLiteral("<staged>"));
            shown.replace(QRegularExpression(QStringLiteral("(\\S*/#[0-9]+|/proc/self/fd/[0-9]+)")),
                          QStringLiteral("<staged>"));
            shown.replace(folder + u'/', QString());
            shown.replace(folder, QStringLiteral("<folder>"));
            steps << shown;
        };
        save();
        test::fileStep = nullptr;
        return steps;
    }
    // "one.txt", a file of one name, saved by rename; "first.txt", with the
    // second name "second.txt", written in place. Each holds "old".
    void oneFileOfEachKind()
    {
        writeRaw(QStringLiteral("one.txt"), "old");
        writeRaw(QStringLiteral("first.txt"), "old");
        ASSERT_EQ(::link(QFile::encodeName(home(QStringLiteral("first.txt"))).constData(),
                         QFile::encodeName(home(QStringLiteral("second.txt"))).constData()),
                  0);
    }
};

TEST_F(DurableSavesTest, TheFolderIsSyncedBeforeASaveIsReported)
{
    oneFileOfEachKind();
    // The first save into the folder also looks it over; that is not the
    // save's own step.
    ASSERT_FALSE(writeBytes(home(QStringLiteral("other.txt")), "other"));

    // The new bytes are written out, then the rights the file has then are
    // given to the staging file and synced with them, before it takes a
    // name and the file's place.
    EXPECT_EQ(stepsOf([&] { ASSERT_FALSE(writeBytes(home(QStringLiteral("one.txt")), "new")); }),
              (QStringList{"writeout <staged>", "fsync <staged>", "link <staged> <staged>",
                           "rename <staged> one.txt", "fsync <folder>"}));
    EXPECT_EQ(stepsOf([&] { ASSERT_FALSE(writeBytes(home(QStringLiteral("first.txt")), "new")); }),
              (QStringList{"fsync <staged>", "link <staged> <kept>", "fsync <folder>", "fsync first.txt",
                           "unlink <kept>", "fsync <folder>"}));
    // The result files, made anew from the tables each time, are not synced.
    EXPECT_EQ(stepsOf([&] {
                  ASSERT_FALSE(writeBytes(home(QStringLiteral("one.txt")), "result", FileSync::Unsynced));
              }),
              (QStringList{"link <staged> <staged>", "rename <staged> one.txt"}));
}

// A folder that cannot be synced (a failing disk) fails the save: a file of
// one name holds the new bytes by then and the user is told they may not
// stay; a write in place leaves the file as it was and no copy to say it was
// cut short.
TEST_F(DurableSavesTest, AFolderThatCannotBeSyncedFailsTheSave)
{
    oneFileOfEachKind();
    test::folderSyncFailure = EIO;
    const Failure replaced = writeBytes(home(QStringLiteral("one.txt")), "new");
    const Failure inPlace = writeBytes(home(QStringLiteral("first.txt")), "new");
    test::folderSyncFailure = 0;
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(replaced->contains(QStringLiteral("（文件已换成新的内容，但没能确认已写到磁盘上）")))
        << replaced->toStdString();
    EXPECT_EQ(readRaw(QStringLiteral("one.txt")), QByteArray("new"));
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(readRaw(QStringLiteral("second.txt")), QByteArray("old"));
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"first.txt", "one.txt", "second.txt"}));
}

// A write in place whose folder cannot be synced once its copy is gone is
// not reported saved: after a power cut the copy could come back.
TEST_F(DurableSavesTest, AWriteInPlaceWhoseLastSyncFailsIsNotSaved)
{
    oneFileOfEachKind();
    test::fileStep = [](const QString &step) {
        if (step.startsWith(QStringLiteral("unlink ")) && step.contains(QStringLiteral("/.~tovaq.kept.")))
            test::folderSyncFailure = EIO;
    };
    const Failure inPlace = writeBytes(home(QStringLiteral("first.txt")), "new");
    test::fileStep = nullptr;
    test::folderSyncFailure = 0;
    ASSERT_TRUE(inPlace);
    EXPECT_TRUE(inPlace->contains(home(QStringLiteral("first.txt"))) &&
                inPlace->contains(QStringLiteral("（文件已换成新的内容，但没能确认已写到磁盘上）")))
        << inPlace->toStdString();
    EXPECT_EQ(readRaw(QStringLiteral("second.txt")), QByteArray("new"));
}

} // namespace
