// The package layer's writers on workbooks and documents made in the shapes
// crafted files take: a cell nested near or past the depth bound, a shared
// string table of many items, a bad cell reference, a document type
// declaration, a photo whose header claims any size; the input picks the
// shape, the cells written and the photo, then the file is saved and opened
// again. A refusal names the file; what was written reads back as written (a
// text stored as a number prints as that text); no staging file is left.
#include "FuzzSupport.h"

#include "office/Document.h"
#include "office/DocxFixture.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "platform/Numbers.h"
#include "platform/TextFiles.h"
#include "platform/writer/StagedFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <vector>

using namespace tovaq;
using fuzz::Input;

namespace {

enum Shape { Plain, DeepCell, ManyItems, CellReference, DocumentType, ShapeCount };

QByteArray nested(int depth, const QByteArray &content)
{
    return QByteArray("<x>").repeated(depth) + content + QByteArray("</x>").repeated(depth);
}

// Around the bound of 256 levels, on both sides.
int depthNearTheBound(Input &in) { return 200 + in.number(120); }

test::Parts workbookParts(Shape shape, Input &in)
{
    test::Parts parts = test::templateParts();
    QByteArray &sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    switch (shape) {
    case DeepCell:
        sheet.replace("<c r=\"B2\"><v>42</v></c>",
                      "<c r=\"B2\" t=\"inlineStr\"><is><t>" + nested(depthNearTheBound(in), "x") + "</t></is></c>");
        break;
    case ManyItems:
        parts[QStringLiteral("xl/sharedStrings.xml")] =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            QByteArray("<si><t>s</t></si>").repeated(3 + in.number(64) * 500) + "</sst>";
        break;
    case CellReference: sheet.replace("r=\"B2\"", "r=\"" + in.piece(8) + "\""); break;
    case DocumentType: sheet.replace("<worksheet ", "<!DOCTYPE worksheet [" + in.piece(32) + "]><worksheet "); break;
    default: break;
    }
    return parts;
}

test::Parts documentParts(Shape shape, Input &in)
{
    test::Parts parts = test::docxParts();
    QByteArray &body = parts[QStringLiteral("word/document.xml")];
    switch (shape) {
    case DeepCell: body.replace("<w:t>old</w:t>", "<w:t>" + nested(depthNearTheBound(in), "old") + "</w:t>"); break;
    case ManyItems:
        body.replace("<w:p><w:r><w:t>second</w:t></w:r></w:p>",
                     QByteArray("<w:p><w:r><w:t>p</w:t></w:r></w:p>").repeated(1 + in.number(64) * 200));
        break;
    case CellReference: body.replace("<w:tc>", "<w:tc " + in.piece(8) + ">"); break;
    case DocumentType: body.replace("<w:document ", "<!DOCTYPE d [" + in.piece(32) + "]><w:document "); break;
    default: break;
    }
    return parts;
}

// A small JPEG whose frame header is made to claim the size the input
// gives, or the input's own bytes.
QByteArray photo(Input &in)
{
    static const QByteArray small = [] {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }();
    if (in.number(4) == 0)
        return in.piece(512);
    QByteArray bytes = small;
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame >= 0 && frame + 9 <= bytes.size())
        for (int i = 5; i < 9; ++i)
            bytes[frame + i] = static_cast<char>(in.byte());
    return bytes;
}

void checkNoStagingLeft()
{
    for (const QString &name : QDir(fuzz::programHome()).entryList(QDir::Files | QDir::Hidden))
        FUZZ_CHECK(!isStagingName(name));
}

// Writes the file and opens it; a refusal names the file.
template <class File> typename File::Opened writeAndOpen(const QString &path, const test::Parts &parts)
{
    FUZZ_CHECK(!writeBytes(path, test::zipOf(parts)));
    typename File::Opened opened = File::open(path);
    FUZZ_CHECK(!opened.error || opened.error->contains(path));
    return opened;
}

void workbook(Shape shape, Input &in)
{
    const QString path = fuzz::programHome() + QStringLiteral("/in.xlsx");
    const QString copy = fuzz::programHome() + QStringLiteral("/out.xlsx");
    Workbook::Opened opened = writeAndOpen<Workbook>(path, workbookParts(shape, in));
    FUZZ_CHECK(opened.book || opened.error);
    if (!opened.book)
        return;
    Worksheet &sheet = opened.book->firstWorksheet();
    std::vector<std::pair<int, int>> written; // row, column
    for (int n = in.number(4); n >= 0 && !in.empty(); --n) {
        const int row = 1 + in.number(40), column = 1 + in.number(20);
        const QString text = in.text(20);
        sheet.setText(row, column, text);
        const CellValue value = sheet.cell(row, column);
        // A text is a number only where the number prints as the same text.
        FUZZ_CHECK(value.kind != CellValue::Number || numberText(value.number) == text);
        FUZZ_CHECK(value.kind == CellValue::Number || value.toText() == text);
        written.emplace_back(row, column);
    }
    if (const Failure failed = opened.book->saveAs(copy)) {
        FUZZ_CHECK(failed->contains(copy));
        return;
    }
    Workbook::Opened again = Workbook::open(copy);
    FUZZ_CHECK(again.book);
    for (const auto &[row, column] : written)
        FUZZ_CHECK(again.book->firstWorksheet().cell(row, column) == sheet.cell(row, column));
}

void document(Shape shape, Input &in)
{
    const QString path = fuzz::programHome() + QStringLiteral("/form.doc");
    const QString copy = fuzz::programHome() + QStringLiteral("/report.doc");
    const QString picture = fuzz::programHome() + QStringLiteral("/sn.jpg");
    Document::Opened opened = writeAndOpen<Document>(path, documentParts(shape, in));
    FUZZ_CHECK(opened.document || opened.error);
    if (!opened.document)
        return;
    Document &doc = *opened.document;
    for (int n = in.number(3); n >= 0 && !in.empty(); --n)
        doc.setCellText(1 + in.number(4), 1 + in.number(3), in.text(24));
    FUZZ_CHECK(!writeBytes(picture, photo(in)));
    const int row = 1 + in.number(3);
    if (const Failure refused = doc.addPicture(row, 1, picture))
        FUZZ_CHECK(refused->contains(picture) || refused->contains(path));
    const int pictures = doc.cellPictureCount(row, 1);
    QStringList texts;
    for (int r = 1; r <= 3; ++r)
        texts << doc.cellText(r, 2).value_or(QStringLiteral("-"));
    if (const Failure failed = doc.saveAs(copy)) {
        FUZZ_CHECK(failed->contains(copy));
        return;
    }
    Document::Opened again = Document::open(copy);
    FUZZ_CHECK(again.document);
    FUZZ_CHECK(again.document->cellPictureCount(row, 1) == pictures);
    for (int r = 1; r <= 3; ++r)
        FUZZ_CHECK(again.document->cellText(r, 2).value_or(QStringLiteral("-")) == texts[r - 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    const bool isDocument = in.number(2) == 1;
    const auto shape = static_cast<Shape>(in.number(ShapeCount));
    if (isDocument)
        document(shape, in);
    else
        workbook(shape, in);
    checkNoStagingLeft();
    return 0;
}
