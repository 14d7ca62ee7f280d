/*
 * Feeds Workbook::open, Document::open, ZipPackage and the xml helpers crafted packages. These
 * include lying declared sizes, inflation bombs, an exceeded total cap, a part shared by two
 * sheets, a folder, deep nesting, too many nodes, a DTD and bad cell references. Each refusal is
 * checked for its exact message and for leaving the file's bytes unchanged. A last test checks
 * that xml::Census never counts less than pugixml builds, however its input is chunked.
 */
#include "CraftedZip.h"
#include "office/Document.h"
#include "office/DocxFixture.h"
#include "office/OfficeXml.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "office/XmlBounds.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;
using test::Parts;

namespace {

const QString SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// `content` inside `depth` nested elements.
QByteArray nested(int depth, const QByteArray &content = "x")
{
    // For example, nested(2) gives "<x><x>x</x></x>".
    return QByteArray("<x>").repeated(depth) + content + QByteArray("</x>").repeated(depth);
}

// A one-sheet workbook whose cell E12 holds an inline string nested `depth` deep.
QByteArray deepCellWorkbook(int depth)
{
    // E12 is row 12, column 5, the coordinates the within-bound case later overwrites with
    // setText(12, 5, …).
    return test::zipOf(test::oneSheetParts("<row r=\"12\"><c r=\"E12\" t=\"inlineStr\"><is><t>" +
                                           nested(depth) + "</t></is></c></row>"));
}

class HostileWorkbookTest : public test::ProgramFolderTest {
protected:
    // The template with every part stored as it is and sheet1 replaced.
    static QByteArray templateWith(const test::RawEntry &sheet)
    {
        // Every template part is stored uncompressed, so the replacement sheet entry is the only
        // thing that differs from a package that opens.
        std::vector<test::RawEntry> entries;
        for (const auto &[name, bytes] : test::templateParts())
            entries.push_back(name == SheetPart ? sheet : test::storedEntry(name.toUtf8(), bytes));
        return test::rawZip(entries);
    }
    // Writes the bytes, expects no book and expects the file untouched by the failed open. It
    // returns the error text, or an empty string if there was none.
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
    // The honest entry is the control: with its true declared size the package opens, so any later
    // refusal comes from the declared size alone.
    test::RawEntry honest = test::storedEntry(SheetPart.toUtf8(), sheet);
    // The crafted package opens when it tells the truth.
    const QString good = home(QStringLiteral("good.xlsx"));
    writeRaw(QStringLiteral("good.xlsx"), templateWith(honest));
    EXPECT_TRUE(Workbook::open(good).book);

    // Sizes past the 256 MB cap (2^62 and 6 GiB) are refused with the size message. A size 100
    // bytes above or below the true one is under the cap, so it shows up only as an unreadable
    // sheet.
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
    // Halving the deflated data leaves a stream that ends early; only some error is required here.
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
    // Declaring 4 MiB, under the cap, moves the check from the declaration to inflation, which
    // reports the sheet as unreadable.
    bomb.declaredSize = 4 << 20;
    EXPECT_EQ(
        refusal(QStringLiteral("bomb.xlsx"), templateWith(bomb)),
        QStringLiteral("无法打开工作簿 %1：工作表“Stats”无法读取。").arg(home(QStringLiteral("bomb.xlsx"))));
}

// A document is refused by the same caps and in the same words.
TEST_F(HostileWorkbookTest, ADocumentPartPastItsCapIsRefusedByItsSize)
{
    std::vector<test::RawEntry> entries;
    for (const auto &[name, bytes] : test::docxParts()) {
        entries.push_back(test::storedEntry(name.toUtf8(), bytes));
        if (name == QStringLiteral("word/document.xml"))
            entries.back().declaredSize = quint64(1) << 62;
    }
    writeRaw(QStringLiteral("big.doc"), test::rawZip(entries));
    EXPECT_EQ(Document::open(home(QStringLiteral("big.doc"))).error,
              QStringLiteral("无法打开文档 %1：部件“word/document.xml”解压后超过 256 MB，文档太大。")
                  .arg(home(QStringLiteral("big.doc"))));
}

TEST_F(HostileWorkbookTest, APackageUnpacksToItsTotalCapAtMost)
{
    const QByteArray part(100, 'x');
    ZipPackage package;
    // load reports no error. Each 100-byte part is under either limit, but reading them adds up: a
    // makes 100, b 200, and c would reach 300 past 250, so only c is refused.
    ASSERT_FALSE(package.load(
        test::zipOf({{QStringLiteral("a"), part}, {QStringLiteral("b"), part}, {QStringLiteral("c"), part}}),
        ZipLimits{150, 250}));
    EXPECT_EQ(package.read(QStringLiteral("a")), part);
    EXPECT_EQ(package.read(QStringLiteral("b")), part);
    EXPECT_FALSE(package.read(QStringLiteral("c")));
    EXPECT_TRUE(package.refusal().startsWith(QStringLiteral("压缩包解压后超过")))
        << package.refusal().toStdString();
}

TEST_F(HostileWorkbookTest, SheetsSharingAPartAndFoldersAreRefused)
{
    Parts parts = test::templateParts();
    QByteArray &rels = parts[QStringLiteral("xl/_rels/workbook.xml.rels")];
    // Pointing the second sheet's relationship at sheet1's part makes two sheets share one part.
    rels.replace("worksheets/sheet2.xml", "worksheets/sheet1.xml");
    const QString error = refusal(QStringLiteral("shared.xlsx"), test::zipOf(parts));
    EXPECT_TRUE(error.contains(QStringLiteral("工作表“Second”与另一张工作表共用同一个部件。")))
        << error.toStdString();

    // A folder named like a workbook must be refused by kind before anything is unzipped.
    QDir(home()).mkpath(QStringLiteral("folder.xlsx"));
    EXPECT_EQ(Workbook::open(home(QStringLiteral("folder.xlsx"))).error,
              QStringLiteral("无法打开工作簿 %1：这是一个文件夹，不是工作簿。")
                  .arg(home(QStringLiteral("folder.xlsx"))));
}

TEST_F(HostileWorkbookTest, APartNestedTooDeepIsRefusedBeforeItIsParsed)
{
    // 200 000 levels would take the stack of any recursive walk.
    const QString error = refusal(QStringLiteral("deep.xlsx"), deepCellWorkbook(200000));
    EXPECT_EQ(error, QStringLiteral("无法打开工作簿 %1：部件“%2”的元素嵌套超过 256 层。")
                         .arg(home(QStringLiteral("deep.xlsx")), SheetPart));

    // The same for a document's first written cell (1,2).
    test::Parts parts = test::docxParts();
    QByteArray &body = parts[QStringLiteral("word/document.xml")];
    // "old" is the text of row 1's second cell, the document's first written cell.
    body.replace("<w:t>old</w:t>", "<w:t>" + nested(200000) + "</w:t>");
    writeRaw(QStringLiteral("deep.doc"), test::zipOf(parts));
    EXPECT_EQ(Document::open(home(QStringLiteral("deep.doc"))).error,
              QStringLiteral("无法打开文档 %1：部件“word/document.xml”的元素嵌套超过 256 层。")
                  .arg(home(QStringLiteral("deep.doc"))));

    // Within the bound, the cell is overwritten and saved.
    writeRaw(QStringLiteral("nested.xlsx"), deepCellWorkbook(240));
    Workbook::Opened opened = Workbook::open(home(QStringLiteral("nested.xlsx")));
    ASSERT_TRUE(opened.book) << opened.error.value_or(QString()).toStdString();
    opened.book->firstWorksheet().setText(12, 5, QStringLiteral("新"));
    ASSERT_FALSE(opened.book->save());
    EXPECT_EQ(Workbook::open(home(QStringLiteral("nested.xlsx"))).book->firstWorksheet().cell(12, 5),
              CellValue::fromText(QStringLiteral("新")));
}

TEST_F(HostileWorkbookTest, ANodeDeepInATreeIsRemovedWithoutRecursion)
{
    pugi::xml_document doc;
    // The chain is 200 000 deep; the removal must not recurse, and the kept sibling must survive
    // it.
    ASSERT_TRUE(xml::parse(doc, "<r>" + nested(200000) + "<kept/></r>"));
    xml::remove(xml::root(doc).first_child());
    EXPECT_TRUE(xml::serialize(doc).endsWith("<r><kept/></r>"));
}

TEST_F(HostileWorkbookTest, TheNodesOfAPartAreCountedBeforeTheTreeIsBuilt)
{
    // 50 000 000 empty shared strings: 250 MB unpacked, under the part cap,
    // from a file of a few hundred KB.
    Parts parts = test::templateParts();
    std::vector<test::RawEntry> entries;
    for (const auto &[name, bytes] : parts)
        if (name != QStringLiteral("xl/sharedStrings.xml"))
            entries.push_back(test::storedEntry(name.toUtf8(), bytes));
    // 1 000 000 "<si/>" repeated 50 times gives 50 000 000 elements of 5 bytes, 250 MB, under the
    // 256 MB part cap. Only the node count can refuse it, and the file stays under 1 MiB.
    entries.push_back(test::repeatedEntry(
        "xl/sharedStrings.xml", QByteArray("<si/>").repeated(1000000), 50,
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">", "</sst>"));
    const QByteArray file = test::rawZip(entries);
    EXPECT_LT(file.size(), 1 << 20);
    EXPECT_EQ(refusal(QStringLiteral("strings.xlsx"), file),
              QStringLiteral("无法打开工作簿 %1：部件“xl/sharedStrings.xml”的 XML 元素太多，"
                             "解析后全部部件会超过 256 MB 内存。")
                  .arg(home(QStringLiteral("strings.xlsx"))));
}

TEST_F(HostileWorkbookTest, ADocumentTypeDeclarationAndBadCellReferencesAreNamed)
{
    Parts parts = test::oneSheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // An inline DTD with an entity is inserted before the root element; it must be named, not
    // expanded.
    parts[SheetPart].replace("<worksheet ", "<!DOCTYPE worksheet [<!ENTITY e \"x\">]><worksheet ");
    EXPECT_EQ(refusal(QStringLiteral("dtd.xlsx"), test::zipOf(parts)),
              QStringLiteral("无法打开工作簿 %1：部件“%2”含有文档类型声明（DTD），Office 文件不能有。")
                  .arg(home(QStringLiteral("dtd.xlsx")), SheetPart));

    // A0 has row zero, A-5 a negative row, and XFE14 is one column past XFD. For XFE14 the row
    // attribute is set to 14, so only the column is wrong.
    for (const char *ref : {"A0", "A-5", "XFE14"}) {
        const QByteArray row = QByteArray(ref) == "XFE14" ? "14" : "1";
        const QString error = refusal(
            QStringLiteral("ref.xlsx"),
            test::zipOf(test::oneSheetParts("<row r=\"" + row + "\"><c r=\"" + ref + "\"><v>1</v></c></row>")));
        EXPECT_EQ(error, QStringLiteral("无法打开工作簿 %1：工作表“Stats”的单元格引用“%2”无效。")
                             .arg(home(QStringLiteral("ref.xlsx")), QString::fromLatin1(ref)));
    }
}

// The census never counts less than the parser builds, wherever a chunk
// ends: markup in comments, quoted values and text sections is skipped as
// the parser skips it.
TEST(XmlCensusTest, CountsAtLeastWhatTheParserBuilds)
{
    // The first case hides markup inside a quoted '>', a comment and a CDATA section. The last is
    // 257 levels deep, one past MaxDepth.
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><a x=\"1\" y='>'><b/><c>t<!-- <d><d><d> --></c>"
        "<![CDATA[<e><e>]]><f z=\"/\"></f></a>",
        "<a><b><c><d/></c></b></a>",
        "<a>" + nested(256) + "</a>",
    };
    for (const QByteArray &bytes : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(xml::parse(doc, bytes)) << bytes.constData();
        // Counts the nodes and attributes pugixml actually built, and the deepest element chain,
        // as the figures the census must not undercount.
        qint64 nodes = 0, attributes = 0;
        int depth = 0;
        for (const pugi::xpath_node &n : doc.select_nodes("//node()")) {
            ++nodes;
            attributes += std::distance(n.node().attributes_begin(), n.node().attributes_end());
            int d = 0;
            for (pugi::xml_node p = n.node(); p.type() == pugi::node_element; p = p.parent())
                ++d;
            depth = std::max(depth, d);
        }
        // Chunks of 1 and 3 bytes make tokens, quotes and comment ends straddle feed boundaries;
        // the whole-size chunk feeds it at once.
        for (qsizetype chunk : {qsizetype(1), qsizetype(3), bytes.size()}) {
            xml::Census census(xml::MaxTreeBytes);
            for (qsizetype at = 0; at < bytes.size(); at += chunk)
                census.feed(bytes.mid(at, chunk));
            const bool tooDeep = depth > xml::MaxDepth;
            EXPECT_EQ(census.refusal(QStringLiteral("p")).isEmpty(), !tooDeep) << bytes.constData();
            if (!tooDeep) {
                // The estimate must cover the source bytes plus NodeBytes per node and
                // AttributeBytes per attribute.
                EXPECT_GE(census.treeBytes(), bytes.size() + xml::NodeBytes * nodes +
                                                   xml::AttributeBytes * attributes)
                    << bytes.constData() << " in chunks of " << chunk;
            }
        }
    }
    // UTF-16 is counted in units; a budget smaller than the tree refuses it.
    const QString text = QStringLiteral("<a><b>甲</b>") + QString::fromUtf8(nested(300)) + QStringLiteral("</a>");
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    xml::Census wide(xml::MaxTreeBytes);
    // FF FE marks little-endian UTF-16, which the census must detect; 300 levels then trip the
    // depth bound, and feed returns false.
    EXPECT_FALSE(wide.feed(QByteArray("\xFF\xFE", 2) + utf16));
    EXPECT_EQ(wide.encoding(), pugi::encoding_utf16_le);
    EXPECT_TRUE(wide.refusal(QStringLiteral("p")).contains(QStringLiteral("嵌套超过 256 层")));
    // With a 100-byte budget even four elements exceed it, so the refusal names too many elements
    // rather than depth.
    xml::Census small(100);
    EXPECT_FALSE(small.feed(QByteArray("<a><b/><b/></a>")));
    EXPECT_TRUE(small.refusal(QStringLiteral("p")).contains(QStringLiteral("XML 元素太多")));
}

} // namespace
