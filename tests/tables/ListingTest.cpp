#include "tables/ResultFiles.h"

#include "TablesFixture.h"
#include "platform/CodePage.h"
#include "platform/writer/OpenFile.h"

#include <QDir>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

using namespace tovaq;

namespace {

class ListingTest : public test::TablesTest {};

// A listing of several million characters, so it is encoded in many parts
// side by side: lines of ASCII and Chinese, and in a few of them a character
// the code page lacks, a surrogate pair or a line feed without its carriage
// return.
QString longListing(bool withStrays)
{
    std::mt19937 random(5);
    static const QStringList pieces = {QStringLiteral("suf(1,2)***"), QStringLiteral("北京维修中心"),
                                       QStringLiteral("\t"), QStringLiteral("abc           ")};
    static const QStringList strays = {QStringLiteral("\u0E01"), QString::fromUtf8("\xF0\x9F\x98\x80"),
                                       QStringLiteral("x\ny"), QStringLiteral("é")};
    QString listing;
    for (int line = 0; listing.size() < (qsizetype(5) << 20); ++line) {
        for (unsigned k = random() % 12; k > 0; --k)
            listing += pieces[random() % pieces.size()];
        if (withStrays && line % 40000 == 7)
            listing += strays[(line / 40000) % strays.size()];
        listing += QStringLiteral("\r\n");
    }
    return listing;
}

TEST_F(ListingTest, PartsEncodedSideBySideWriteWhatOneEncodingWrites)
{
    const QString text = longListing(true);
    QString listing = text;
    ASSERT_EQ(writeListing(QStringLiteral("between.txt"), listing), std::nullopt);
    const QByteArray bytes = readRaw(QStringLiteral("between.txt"));
    EXPECT_TRUE(bytes == encodeAnsi(text));
    // What reading the file back gives.
    EXPECT_TRUE(listing == withCrLf(decodeAnsi(bytes)));
    EXPECT_NE(listing, text);
}

TEST_F(ListingTest, AListingThatReadsBackAsItIsIsHandedOnUncopied)
{
    QString listing = longListing(false);
    const QChar *data = listing.constData();
    ASSERT_EQ(writeListing(QStringLiteral("between.txt"), listing), std::nullopt);
    EXPECT_EQ(listing.constData(), data);
    EXPECT_TRUE(readRaw(QStringLiteral("between.txt")) == encodeAnsi(listing));
}

// Characters the code page lacks read back as one "?" each: the listing is
// mended where it stands, with no second copy of it held.
TEST_F(ListingTest, CharactersThePageLacksAreMendedInPlace)
{
    QString listing = longListing(false);
    for (qsizetype at = 1000; at < listing.size(); at += 100000)
        if (listing[at] != u'\r' && listing[at] != u'\n')
            listing[at] = u'\u00AE';
    const QChar *data = listing.constData();
    ASSERT_EQ(writeListing(QStringLiteral("between.txt"), listing), std::nullopt);
    EXPECT_EQ(listing.constData(), data);
    EXPECT_TRUE(listing == decodeAnsi(readRaw(QStringLiteral("between.txt"))));
    EXPECT_FALSE(listing.contains(u'\u00AE'));
}

// A disk that fills up before, in or after the first of many parts: the
// failure is reported, the old file stays whole, no staging file is left and
// the parts never wrote at once.
TEST_F(ListingTest, ADiskFullPartWayThroughThePartsKeepsTheOldFile)
{
    const QString text = longListing(false);
    for (qint64 roomAtStart : {qint64(0), qint64(100), qint64(3) << 20}) {
        writeRaw(QStringLiteral("between.txt"), "old file");
        qint64 room = roomAtStart;
        std::atomic<int> writers{0};
        bool overlapped = false;
        const WriteSeam full([&](int fd, QByteArrayView bytes) -> ssize_t {
            if (writers.fetch_add(1) != 0)
                overlapped = true;
            ssize_t n = -1;
            if (room <= 0) {
                errno = ENOSPC;
            } else {
                n = ::write(fd, bytes.data(), std::min<qint64>(room, bytes.size()));
                room -= n;
            }
            writers.fetch_sub(1);
            return n;
        });
        QString listing = text;
        const Failure f = writeListing(QStringLiteral("between.txt"), listing);
        ASSERT_TRUE(f.has_value()) << roomAtStart;
        EXPECT_TRUE(f->contains(QStringLiteral("磁盘空间不足"))) << f->toStdString();
        EXPECT_EQ(readRaw(QStringLiteral("between.txt")), QByteArray("old file"));
        EXPECT_TRUE(listing == text);
        EXPECT_FALSE(overlapped);
        EXPECT_EQ(QDir(home()).entryList(QStringList{QStringLiteral(".~tovaq*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

} // namespace
