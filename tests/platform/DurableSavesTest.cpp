#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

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
    // the folder written shown as "<folder>", a staging file's name as
    // "<staged>" and a kept copy's as "<kept>".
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
            shown.replace(folder + u'/', QString());
            shown.replace(folder, QStringLiteral("<folder>"));
            steps << shown;
        };
        save();
        test::fileStep = nullptr;
        return steps;
    }
};

TEST_F(DurableSavesTest, TheFolderIsSyncedBeforeASaveIsReported)
{
    writeRaw(QStringLiteral("one.txt"), "old");
    writeRaw(QStringLiteral("first.txt"), "old");
    ASSERT_EQ(::link(QFile::encodeName(home(QStringLiteral("first.txt"))).constData(),
                     QFile::encodeName(home(QStringLiteral("second.txt"))).constData()),
              0);
    // The first save into the folder also looks it over; that is not the
    // save's own step.
    ASSERT_FALSE(writeBytes(home(QStringLiteral("other.txt")), "other"));

    EXPECT_EQ(stepsOf([&] { ASSERT_FALSE(writeBytes(home(QStringLiteral("one.txt")), "new")); }),
              (QStringList{"fsync <staged>", "rename <staged> one.txt", "fsync <folder>"}));
    EXPECT_EQ(stepsOf([&] { ASSERT_FALSE(writeBytes(home(QStringLiteral("first.txt")), "new")); }),
              (QStringList{"fsync <staged>", "rename <staged> <kept>", "fsync <folder>", "fsync first.txt",
                           "unlink <kept>", "fsync <folder>"}));
    // The result files, made anew from the tables each time, are not synced.
    EXPECT_EQ(stepsOf([&] {
                  ASSERT_FALSE(writeBytes(home(QStringLiteral("one.txt")), "result", FileSync::Unsynced));
              }),
              (QStringList{"rename <staged> one.txt"}));
}

} // namespace
