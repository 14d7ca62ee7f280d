/*
 * Tests Document, which opens a Word form, reads and replaces text in the cells of its first
 * table, inserts JPEG pictures into cells, saves under a new path and prints. A legacy .doc goes
 * through a fake LibreOffice. SetUp writes a zip of docxParts as form.doc. Saved archives are
 * split with partsOf and compared part by part. Operations return a Failure that is empty on
 * success, which is why successful calls are checked with ASSERT_FALSE.
 */
#include "office/Document.h"
#include "office/DocxFixture.h"
#include "office/FakeLibreOffice.h"
#include "support/ProgramFolderTest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

using namespace tovaq;

namespace {

class DocumentTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so home() points at a prepared folder before form.doc is
        // written.
        ProgramFolderTest::SetUp();
        form = test::zipOf(test::docxParts());
        writeRaw(QStringLiteral("form.doc"), form);
    }
    std::unique_ptr<Document> open(const QString &name = QStringLiteral("form.doc"))
    {
        // Opened carries either a document or an error. The error text is printed when opening
        // fails.
        Document::Opened opened = Document::open(home(name));
        EXPECT_TRUE(opened.document) << opened.error.value_or(QString()).toStdString();
        return std::move(opened.document);
    }
    // A JPEG of `w` x `h` pixels at 96 dpi.
    void writePhoto(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // 3780 dots per metre is 96 × 100 / 2.54 ≈ 3779.5, rounded, which gives the 96 dpi the EMU
        // sizes below rely on.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        ASSERT_TRUE(image.save(home(name), "JPG"));
    }
    QByteArray documentXml(const QString &name)
    {
        return test::partsOf(readRaw(name))[QStringLiteral("word/document.xml")];
    }

    QByteArray form;
};

TEST_F(DocumentTest, ACellsTextIsReplacedWithItsParagraphsAndFormats)
{
    auto doc = open();
    // Paragraphs of a cell are joined with "\r" and tabs read as "\t". A cell that does not exist
    // gives an empty optional.
    EXPECT_EQ(doc->cellText(1, 2), QStringLiteral("old\rsecond"));
    EXPECT_EQ(doc->cellText(2, 2), QStringLiteral("a\tb"));
    EXPECT_EQ(doc->cellText(3, 1), QStringLiteral("wrapped")); // a row inside a content control
    EXPECT_FALSE(doc->cellText(4, 1));
    EXPECT_FALSE(doc->cellText(1, 3));

    // "\r\n", "\r" and "\n" each start one new paragraph, the "\x01" is dropped and leading blanks
    // are kept.
    ASSERT_FALSE(doc->setCellText(1, 2, QStringLiteral("检测结果\r\n        x\ty\rz\nw\x01")));
    EXPECT_EQ(doc->cellText(1, 2), QStringLiteral("检测结果\r        x\ty\rz\rw"));
    ASSERT_FALSE(doc->setCellText(2, 1, QString()));
    EXPECT_EQ(doc->cellText(2, 1), QString());
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("out"))));
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("out/report.doc"))));
    // path() follows the file last saved to.
    EXPECT_EQ(doc->path(), home(QStringLiteral("out/report.doc")));

    // Read back: the first paragraph's centring and the first run's size
    // carry over to each new paragraph, blanks are kept.
    auto back = open(QStringLiteral("out/report.doc"));
    EXPECT_EQ(back->cellText(1, 2), QStringLiteral("检测结果\r        x\ty\rz\rw"));
    EXPECT_EQ(back->cellText(1, 1), QStringLiteral("Label"));
    const QByteArray xml = documentXml(QStringLiteral("out/report.doc"));
    // Four counts, one for each of the four paragraphs the new text makes.
    EXPECT_EQ(xml.count("<w:jc w:val=\"center\"/>"), 4);
    EXPECT_EQ(xml.count("<w:sz w:val=\"28\"/>"), 4);
    EXPECT_TRUE(xml.contains("<w:t xml:space=\"preserve\">        x</w:t><w:tab/>"));
    EXPECT_TRUE(xml.contains("<w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr>"));
    EXPECT_TRUE(xml.contains("other table"));

    // Every other part is as it was, and so is the template.
    test::Parts saved = test::partsOf(readRaw(QStringLiteral("out/report.doc")));
    test::Parts original = test::docxParts();
    saved.erase(QStringLiteral("word/document.xml"));
    original.erase(QStringLiteral("word/document.xml"));
    // Only document.xml may differ, and saving under a new name leaves the template's bytes as
    // they were.
    EXPECT_EQ(saved, original);
    EXPECT_EQ(readRaw(QStringLiteral("form.doc")), form);
}

TEST_F(DocumentTest, APictureTakesTheCellNarrowedToItsWidth)
{
    writePhoto(QStringLiteral("sn9.jpg"), 400, 200); // 400 px at 96 dpi: 3810000 EMU
    auto doc = open();
    // Two pictures go in. The one in cell (1, 2) replaces that cell's text.
    ASSERT_FALSE(doc->addPicture(2, 1, home(QStringLiteral("sn9.jpg"))));
    ASSERT_FALSE(doc->addPicture(1, 2, home(QStringLiteral("sn9.jpg"))));
    EXPECT_EQ(doc->cellPictureCount(2, 1), 1);
    EXPECT_EQ(doc->cellText(1, 2), QString());
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("report.doc"))));

    const test::Parts parts = test::partsOf(readRaw(QStringLiteral("report.doc")));
    // The media part is the JPEG byte for byte. The second picture gets photo2 and relationship
    // rId4.
    EXPECT_EQ(parts.at(QStringLiteral("word/media/photo1.jpeg")), readRaw(QStringLiteral("sn9.jpg")));
    EXPECT_TRUE(parts.count(QStringLiteral("word/media/photo2.jpeg")));
    const QByteArray rels = parts.at(QStringLiteral("word/_rels/document.xml.rels"));
    EXPECT_TRUE(rels.contains("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/image\" Target=\"media/photo1.jpeg\""));
    EXPECT_TRUE(rels.contains("Id=\"rId4\""));
    // The jpeg content type is added only once for the two pictures.
    EXPECT_EQ(parts.at(QStringLiteral("[Content_Types].xml")).count("Extension=\"jpeg\""), 1);
    // 1440 twips less the cell margins (216) is 777240 EMU; the height keeps the proportion.
    const QByteArray xml = parts.at(QStringLiteral("word/document.xml"));
    // 1224 twips × 635 EMU per twip = 777240. The height is 777240 × 200 / 400 = 388620.
    EXPECT_TRUE(xml.contains("<wp:extent cx=\"777240\" cy=\"388620\"/>"));
    // (2880 − 216) × 635 = 1691640, and half of that is 845820. Both cells are narrower than the
    // 3810000 EMU photo.
    EXPECT_TRUE(xml.contains("<wp:extent cx=\"1691640\" cy=\"845820\"/>")); // 2880 twips
    EXPECT_TRUE(xml.contains("r:embed=\"rId3\""));
    // docPr ids number the pictures 1 and 2, and each takes the file's name.
    EXPECT_TRUE(xml.contains("<wp:docPr id=\"1\" name=\"sn9.jpg\"/>"));
    EXPECT_TRUE(xml.contains("<wp:docPr id=\"2\" name=\"sn9.jpg\"/>"));
    EXPECT_EQ(parts.at(QStringLiteral("word/footer1.xml")),
              test::docxParts()[QStringLiteral("word/footer1.xml")]);

    auto back = open(QStringLiteral("report.doc"));
    EXPECT_EQ(back->cellPictureCount(2, 1), 1);
    EXPECT_EQ(back->cellPictureCount(1, 1), 0);
}

// A phone photo of 8000 x 6000 pixels: its size comes from its header, and
// it is narrowed to the cell as any photo is.
TEST_F(DocumentTest, AVeryLargePhotoIsInsertedFromItsHeader)
{
    QImage image(8000, 6000, QImage::Format_Grayscale8);
    image.fill(Qt::gray);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    ASSERT_TRUE(image.save(home(QStringLiteral("sn8.jpg")), "JPG"));
    // The image is freed before opening, so only the file on disk remains.
    image = QImage();
    auto doc = open();
    ASSERT_FALSE(doc->addPicture(2, 1, home(QStringLiteral("sn8.jpg"))));
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("report.doc"))));
    const test::Parts parts = test::partsOf(readRaw(QStringLiteral("report.doc")));
    EXPECT_EQ(parts.at(QStringLiteral("word/media/photo1.jpeg")), readRaw(QStringLiteral("sn8.jpg")));
    // 777240 × 6000 / 8000 = 582930.
    EXPECT_TRUE(parts.at(QStringLiteral("word/document.xml")).contains("<wp:extent cx=\"777240\" cy=\"582930\"/>"));
}

TEST_F(DocumentTest, FailuresNameTheFileOrTheCellAndChangeNothing)
{
    writeRaw(QStringLiteral("not a photo.jpg"), "plain text");
    writeRaw(QStringLiteral("broken.doc"), "no zip at all");
    const Document::Opened missing = Document::open(home(QStringLiteral("none.doc")));
    ASSERT_TRUE(missing.error);
    // Each open error names the full path and the cause.
    EXPECT_EQ(*missing.error,
              QStringLiteral("无法打开文档 %1：文件不存在。").arg(home(QStringLiteral("none.doc"))));
    const Document::Opened broken = Document::open(home(QStringLiteral("broken.doc")));
    ASSERT_TRUE(broken.error);
    EXPECT_TRUE(broken.error->startsWith(QStringLiteral("无法打开文档 %1：文件已损坏，或者不是 Word 文档")
                                             .arg(home(QStringLiteral("broken.doc")))));
    // The same checks as a workbook's: a folder of the name, a network share.
    QDir(home()).mkpath(QStringLiteral("folder.doc"));
    EXPECT_EQ(Document::open(home(QStringLiteral("folder.doc"))).error,
              QStringLiteral("无法打开文档 %1：这是一个文件夹，不是文档。").arg(home(QStringLiteral("folder.doc"))));
    // A UNC path is refused with its own message.
    const Document::Opened share = Document::open(QStringLiteral("\\\\server\\share\\form.doc"));
    ASSERT_TRUE(share.error);
    EXPECT_TRUE(share.error->startsWith(QStringLiteral("无法打开文档：不能使用网络共享路径")))
        << share.error->toStdString();

    auto doc = open();
    EXPECT_EQ(
        doc->setCellText(9, 2, QStringLiteral("x")),
        QStringLiteral("文档 %1 的第一个表格中没有单元格（9，2）。").arg(home(QStringLiteral("form.doc"))));
    EXPECT_EQ(doc->addPicture(2, 1, home(QStringLiteral("not a photo.jpg"))),
              QStringLiteral("无法插入照片 %1：不是 JPEG 图片，或者图片的文件头已损坏。")
                  .arg(home(QStringLiteral("not a photo.jpg"))));
    EXPECT_EQ(
        doc->addPicture(2, 1, home(QStringLiteral("gone.jpg"))),
        QStringLiteral("无法插入照片 %1：文件不存在或无法读取。").arg(home(QStringLiteral("gone.jpg"))));
    // None of the failed calls altered the document.
    EXPECT_FALSE(doc->changed());
    const QString target = home(QStringLiteral("no folder/report.doc"));
    EXPECT_EQ(doc->saveAs(target),
              QStringLiteral("无法保存文档 %1：文件无法写入（文件夹不存在）。").arg(target));
    const Failure toShare = doc->saveAs(QStringLiteral("\\\\server\\share\\report.doc"));
    ASSERT_TRUE(toShare);
    EXPECT_TRUE(toShare->startsWith(QStringLiteral("无法保存文档：不能使用网络共享路径"))) << toShare->toStdString();
    EXPECT_EQ(readRaw(QStringLiteral("form.doc")), form);
}

TEST_F(DocumentTest, PrintingHandsTheDocumentAsItStandsToThePrinter)
{
    auto doc = open();
    ASSERT_FALSE(doc->setCellText(1, 2, QStringLiteral("printed")));
    // The first print, before any save, is a job named form.doc that holds the unsaved edit. After
    // saveAs, the job takes the new name.
    ASSERT_FALSE(doc->printOut());
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("r01-sn9.doc"))));
    ASSERT_FALSE(doc->printOut());
    const QDir jobs(printDir());
    EXPECT_EQ(jobs.entryList(QDir::Files),
              (QStringList{QStringLiteral("form.doc"), QStringLiteral("r01-sn9.doc")}));
    Document::Opened job = Document::open(jobs.filePath(QStringLiteral("form.doc")));
    ASSERT_TRUE(job.document);
    EXPECT_EQ(job.document->cellText(1, 2), QStringLiteral("printed"));
    QFile printed(jobs.filePath(QStringLiteral("r01-sn9.doc")));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The second job is byte for byte the saved file.
    EXPECT_EQ(printed.readAll(), readRaw(QStringLiteral("r01-sn9.doc")));
}

TEST_F(DocumentTest, ALegacyTemplateGoesThroughLibreOfficeOrIsReportedByName)
{
    const QByteArray legacy = test::legacyWrapped(form);
    writeRaw(QStringLiteral("wtest1.doc"), legacy);
    {
        // With the fake built with false, open reports LibreOffice as not installed. The fake is
        // gone when this block ends.
        test::FakeLibreOffice none(false);
        const Document::Opened opened = Document::open(home(QStringLiteral("wtest1.doc")));
        ASSERT_TRUE(opened.error);
        EXPECT_EQ(*opened.error,
                  QStringLiteral(
                      "无法打开文档 %1：旧格式（.doc）的文档要由 LibreOffice 转换：没有安装 LibreOffice。")
                      .arg(home(QStringLiteral("wtest1.doc"))));
    }
    test::FakeLibreOffice office;
    auto doc = open(QStringLiteral("wtest1.doc"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->cellText(1, 1), QStringLiteral("Label"));
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("copy.doc"))));
    // Saving an unchanged legacy document writes back its original bytes.
    EXPECT_EQ(readRaw(QStringLiteral("copy.doc")), legacy);
    ASSERT_FALSE(doc->setCellText(1, 1, QStringLiteral("new")));
    ASSERT_FALSE(doc->saveAs(home(QStringLiteral("filled.doc"))));
    const QByteArray filled = readRaw(QStringLiteral("filled.doc"));
    // After an edit, the saved file keeps the legacy file's first eight bytes, and the zip follows
    // from offset 8.
    ASSERT_TRUE(filled.startsWith(legacy.left(8)));
    test::Parts parts = test::partsOf(filled.mid(8));
    EXPECT_TRUE(parts[QStringLiteral("word/document.xml")].contains("<w:t xml:space=\"preserve\">new</w:t>"));
    // The legacy template itself stays unchanged.
    EXPECT_EQ(readRaw(QStringLiteral("wtest1.doc")), legacy);
}

} // namespace
