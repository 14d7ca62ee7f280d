/*
 * Builds spreadsheet packages in memory for tests. Each package is a map from part name to bytes,
 * edited as plain byte strings and then packed into a zip. templateParts gives the full two-sheet
 * workbook. oneSheetParts derives a one-sheet workbook from it by cutting the second sheet and the
 * calculation chain out of every part that names them. zipOf turns either map into archive bytes,
 * and partsOf goes the other way through ZipPackage, so a test can pack a template, run code on it
 * and inspect each part.
 */
#pragma once

// Small workbook packages written by the tests themselves: a template with a
// styled cell, a merged range, a formula, shared and inline strings, column
// formats, a picture and a second sheet. Header-only, so the tests of other
// folders can build their templates too.

#include "office/ZipPackage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <zip.h>

#include <map>

namespace tovaq::test {

using Parts = std::map<QString, QByteArray>;

// A zip archive holding the parts (deflated), in name order.
inline QByteArray zipOf(const Parts &parts)
{
    // The archive is written to a file in a temporary folder and read back before return, because
    // the folder and everything in it are deleted when folder goes out of scope.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("fixture.zip")));
    int code = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return QByteArray();
    // std::map keeps the QString keys sorted, so entries are added as [Content_Types].xml, then
    // _rels/.rels, then the xl/ parts ('[' is 0x5B, '_' is 0x5F, 'x' is 0x78).
    for (const auto &[name, bytes] : parts) {
        // With freep 0, libzip does not take ownership of the bytes and reads them only at
        // zip_close, so they must stay alive until then, which holds because parts outlives the
        // call.
        zip_source_t *part = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        zip_file_add(archive, name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8);
    }
    // Compression and the write to disk happen here, not at zip_file_add.
    zip_close(archive);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every part of an archive, uncompressed.
inline Parts partsOf(const QByteArray &zipBytes)
{
    ZipPackage package;
    Parts out;
    // When the result of load tests true, the empty map is returned without reading any part.
    if (package.load(zipBytes))
        return out;
    for (const QString &name : package.names())
        out[name] = package.read(name).value_or(QByteArray());
    return out;
}

inline QByteArray worksheetXml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           body + "</worksheet>";
}

// The template. Sheet "Stats": A1 "Title" (bold, merged over A1:B1), B1
// "Header", C1 =B2*2 (cached 84), A2 inline "inline", B2 42, C2 an empty
// cell formatted as Text, A3 a rich shared string "Rich text"; column A wide,
// column E formatted as Text. Sheet "Second": A1 "second", B1 a formula's
// text "xy", C1 TRUE, D1 #N/A.
inline Parts templateParts()
{
    Parts p;
    // Each XML part of the template gets an Override here, and the png Default covers
    // xl/media/image1.png; oneSheetParts cuts two of these Overrides by matching their text, so
    // their spelling must stay as it is.
    p[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
        "</Types>";
    p[QStringLiteral("_rels/.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    p[QStringLiteral("xl/workbook.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
        "<sheets><sheet name=\"Stats\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
        "<calcPr calcId=\"191029\"/></workbook>";
    // The target of rId1 is relative to xl/, while the target of rId2 starts at the package root;
    // both point under xl/worksheets. oneSheetParts matches the rId2 and rId5 elements word for
    // word.
    p[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId5\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
        "Target=\"calcChain.xml\"/></Relationships>";
    // Cell formats are indexed by the s attribute: 0 is plain, 1 uses the bold font 1, and 2
    // applies built-in number format 49, the Text format "@". A1 uses format 1, while C2 and
    // column E use format 2.
    p[QStringLiteral("xl/styles.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
    // Indices 0, 1 and 2 are what the t="s" cells hold. The third item is split into a bold run
    // "Rich" and a run " text" whose leading space xml:space keeps; the rPh phonetic hint is not
    // part of the cell text, so the cell reads "Rich text".
    p[QStringLiteral("xl/sharedStrings.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" "
        "uniqueCount=\"3\">"
        "<si><t>Title</t></si><si><t>Header</t></si>"
        "<si><r><rPr><b/></rPr><t>Rich</t></r><r><t xml:space=\"preserve\"> text</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>hint</t></rPh></si></sst>";
    // The cached 84 in C1 agrees with B2 = 42 times 2. The col elements give column 1 (A) width 30
    // and give column 5 (E) the Text style 2; C2 carries s="2" but no value element, so it is an
    // empty formatted cell.
    p[QStringLiteral("xl/worksheets/sheet1.xml")] = worksheetXml(
        "<dimension ref=\"A1:C3\"/>"
        "<cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/>"
        "<col min=\"5\" max=\"5\" width=\"12\" style=\"2\" customWidth=\"1\"/></cols>"
        "<sheetData>"
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\"><f>B2*2</f><v>84</v></c></row>"
        "<row r=\"2\" spans=\"1:3\"><c r=\"A2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"B2\"><v>42</v></c><c r=\"C2\" s=\"2\"/></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row>"
        "</sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/>");
    // &amp; is the escaped & of the formula "x"&"y". t="str" marks a formula's string result,
    // t="b" with value 1 is TRUE, and t="e" is an error value.
    p[QStringLiteral("xl/worksheets/sheet2.xml")] = worksheetXml(
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c>"
        "<c r=\"B1\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c><c r=\"C1\" t=\"b\"><v>1</v></c>"
        "<c r=\"D1\" t=\"e\"><v>#N/A</v></c></row></sheetData>");
    // The i attribute is a sheet index, so the chain lists C1 of Stats and B1 of Second, the two
    // formula cells.
    p[QStringLiteral("xl/calcChain.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<c r=\"C1\" i=\"1\"/><c r=\"B1\" i=\"2\"/></calcChain>";
    // The eight-byte PNG signature, followed by filler bytes.
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    // Because 37 is odd, i*37 mod 256 visits all 256 byte values once every 256 steps, so 512
    // steps give each value twice; for example, i = 7 gives 259 & 0xFF = 3.
    for (int i = 0; i < 512; ++i)
        picture.append(static_cast<char>((i * 37) & 0xFF));
    p[QStringLiteral("xl/media/image1.png")] = picture;
    return p;
}

// A one-sheet workbook whose first sheet holds `sheetData` (rows, without the
// sheetData element), with the template's styles.
inline Parts oneSheetParts(const QByteArray &sheetData)
{
    // Styles and shared strings stay, so s="1", s="2" and shared indices 0 to 2 still resolve in
    // the new sheet data.
    Parts p = templateParts();
    p.erase(QStringLiteral("xl/worksheets/sheet2.xml"));
    // The chain names cells of the old sheets, including B1 of Second, which no longer exists once
    // sheet2 is gone.
    p.erase(QStringLiteral("xl/calcChain.xml"));
    QByteArray &workbook = p[QStringLiteral("xl/workbook.xml")];
    // QByteArray::replace does nothing when the text is absent, so these strings must match
    // templateParts byte for byte, or the workbook keeps naming a removed part.
    workbook.replace("<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>", "");
    QByteArray &rels = p[QStringLiteral("xl/_rels/workbook.xml.rels")];
    rels.replace("<Relationship Id=\"rId2\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"/xl/worksheets/sheet2.xml\"/>",
                 "");
    rels.replace("<Relationship Id=\"rId5\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
                 "Target=\"calcChain.xml\"/>",
                 "");
    QByteArray &types = p[QStringLiteral("[Content_Types].xml")];
    for (const char *part : {"/xl/worksheets/sheet2.xml", "/xl/calcChain.xml"}) {
        // This finds the start of the part's Override element; the remove then spans from there
        // through the first "/>" after it (the + 2 counts those two bytes), so the whole element
        // is removed.
        const qsizetype at = types.indexOf(QByteArray("<Override PartName=\"") + part);
        types.remove(at, types.indexOf("/>", at) + 2 - at);
    }
    // The whole sheet is rebuilt, so the template's dimension, cols and mergeCells are dropped
    // along with the old rows.
    p[QStringLiteral("xl/worksheets/sheet1.xml")] = worksheetXml("<sheetData>" + sheetData + "</sheetData>");
    return p;
}

} // namespace tovaq::test
