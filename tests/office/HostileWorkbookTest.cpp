#include "CraftedZip.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;
using test::Parts;

namespace {

const QString SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

class HostileWorkbookTest : public test::ProgramFolderTest {
protected:
    // The template with every part stored as it is and sheet1 replaced.
    static QByteArray templateWith(const test::RawEntry &sheet)
    {
        std::vector<test::RawEntry> entries;
        for (const auto &[name, bytes] : test::templateParts())
            entries.push_back(name == SheetPart ? sheet : test::storedEntry(name.toUtf8(), bytes));
        return test::rawZip(entries);
    }
    QString refusal(const QString &name, const QByteArray &bytes)
    {
        writeRaw(name, bytes);
        const Workbook::Opened opened = Workbook::open(home(name));
        EXPECT_FALSE(opened.book) << name.toStdString();
        EXPECT_EQ(readRaw(name), bytes);
        return opened.error.value_or(QString());
    }
};

TEST_F(HostileWorkbookTest, DeclaredSizesNeverSizeABuffer)
{
    const QByteArray sheet = test::templateParts().at(SheetPart);
    test::RawEntry honest = test::storedEntry(SheetPart.toUtf8(), sheet);
    // The crafted package opens when it tells the truth.
    const QString good = home(QStringLiteral("good.xlsx"));
    writeRaw(QStringLiteral("good.xlsx"), templateWith(honest));
    EXPECT_TRUE(Workbook::open(good).book);

    struct Case {
        quint64 declared;
        const char *reason;
    } cases[] = {
        {quint64(1) << 62, "部件“xl/worksheets/sheet1.xml”解压后超过 256 MB，工作簿太大。"},
        {quint64(6) << 30, "部件“xl/worksheets/sheet1.xml”解压后超过 256 MB，工作簿太大。"},
        {quint64(sheet.size()) + 100, "工作表“Stats”无法读取。"},
        {quint64(sheet.size()) - 100, "工作表“Stats”无法读取。"},
    };
    for (const Case &c : cases) {
        test::RawEntry lying = honest;
        lying.declaredSize = c.declared;
        const QString error = refusal(QStringLiteral("lying.xlsx"), templateWith(lying));
        EXPECT_EQ(error, QStringLiteral("无法打开工作簿 %1：%2")
                             .arg(home(QStringLiteral("lying.xlsx")), QString::fromUtf8(c.reason)));
    }
    // A part whose deflated data comes up short.
    test::RawEntry shortPart = test::repeatedEntry(SheetPart.toUtf8(), sheet, 1);
    shortPart.data.truncate(shortPart.data.size() / 2);
    EXPECT_FALSE(refusal(QStringLiteral("short.xlsx"), templateWith(shortPart)).isEmpty());
}

TEST_F(HostileWorkbookTest, APartInflatingPastItsCapIsRefused)
{
    // About 1 MB that inflates to 1 GiB of blanks: refused by what it
    // declares, or, declaring less, once it inflates past that.
    test::RawEntry bomb = test::repeatedEntry(SheetPart.toUtf8(), QByteArray(1 << 20, ' '), 1024);
    EXPECT_LT(templateWith(bomb).size(), 2 << 20);
    EXPECT_EQ(refusal(QStringLiteral("bomb.xlsx"), templateWith(bomb)),
              QStringLiteral("无法打开工作簿 %1：部件“%2”解压后超过 256 MB，工作簿太大。")
                  .arg(home(QStringLiteral("bomb.xlsx")), SheetPart));
    bomb.declaredSize = 4 << 20;
    EXPECT_EQ(
        refusal(QStringLiteral("bomb.xlsx"), templateWith(bomb)),
        QStringLiteral("无法打开工作簿 %1：工作表“Stats”无法读取。").arg(home(QStringLiteral("bomb.xlsx"))));
}

TEST_F(HostileWorkbookTest, APackageUnpacksToItsTotalCapAtMost)
{
    const QByteArray part(100, 'x');
    ZipPackage package;
    ASSERT_FALSE(package.load(
        test::zipOf({{QStringLiteral("a"), part}, {QStringLiteral("b"), part}, {QStringLiteral("c"), part}}),
        ZipLimits{150, 250}));
    EXPECT_EQ(package.read(QStringLiteral("a")), part);
    EXPECT_EQ(package.read(QStringLiteral("b")), part);
    EXPECT_FALSE(package.read(QStringLiteral("c")));
    EXPECT_TRUE(package.refusal().startsWith(QStringLiteral("工作簿解压后超过")))
        << package.refusal().toStdString();
}

TEST_F(HostileWorkbookTest, SheetsSharingAPartAndFoldersAreRefused)
{
    Parts parts = test::templateParts();
    QByteArray &rels = parts[QStringLiteral("xl/_rels/workbook.xml.rels")];
    rels.replace("worksheets/sheet2.xml", "worksheets/sheet1.xml");
    const QString error = refusal(QStringLiteral("shared.xlsx"), test::zipOf(parts));
    EXPECT_TRUE(error.contains(QStringLiteral("工作表“Second”与另一张工作表共用同一个部件。")))
        << error.toStdString();

    QDir(home()).mkpath(QStringLiteral("folder.xlsx"));
    EXPECT_EQ(Workbook::open(home(QStringLiteral("folder.xlsx"))).error,
              QStringLiteral("无法打开工作簿 %1：这是一个文件夹，不是工作簿。")
                  .arg(home(QStringLiteral("folder.xlsx"))));
}

} // namespace
