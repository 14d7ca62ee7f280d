/*
 * Builds, in memory, a Word package as a map from part name to bytes: content types, package and
 * document relationships, styles, a footer and the body. The body is written so that each cell
 * property in it can be told apart. The parts are linked through relationship ids: the package
 * relationship leads to word/document.xml, and the document's rId1 and rId2 lead to styles and
 * footer. Callers may edit a part before zipping it.
 */
#pragma once

// A small report form written by the tests themselves: a heading, a first
// table of three rows (row 1: a bold label and a centred value cell; row 2:
// a cell 1440 twips wide; row 3: one cell inside a content control), a
// second table, styles and a footer. Header-only, so the tests of other
// folders can build their documents too.

#include "XlsxFixture.h"

namespace tovaq::test {

// Each call builds a fresh map, so a test can edit one part, such as replacing the "old" run text,
// without touching other tests' copies.
inline Parts docxParts()
{
    // Prefixed to every XML part; it is also concatenated with the two namespace strings below
    // rather than repeated inside each literal.
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    Parts p;
    // The Default entries give every .rels and any other .xml part a content type. The Overrides
    // then give the document, styles and footer their WordprocessingML types, so every part
    // written here has one.
    p[QStringLiteral("[Content_Types].xml")] =
        decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
               "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
               "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/></Types>";
    p[QStringLiteral("_rels/.rels")] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    // rId2 must equal the r:id of the sectPr footerReference in document.xml; renaming one alone
    // leaves the footer unlinked.
    p[QStringLiteral("word/_rels/document.xml.rels")] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        rel +
        "/footer\" Target=\"footer1.xml\"/>"
        "</Relationships>";
    p[QStringLiteral("word/styles.xml")] = decl + "<w:styles xmlns:w=\"" + w +
                                           "\"><w:style w:type=\"paragraph\" w:styleId=\"Normal\">"
                                           "<w:name w:val=\"Normal\"/></w:style></w:styles>";
    p[QStringLiteral("word/footer1.xml")] =
        decl + "<w:ftr xmlns:w=\"" + w + "\"><w:p><w:r><w:t>footer</w:t></w:r></w:p></w:ftr>";
    // The grid columns, 1440 and 2880 twips, match the two tcW widths. The centred cell has a
    // second paragraph and a w:sz of 28 half-points. Row 2's first cell holds only an empty
    // paragraph, and its neighbour splits "a" and "b" with a tab. The second table has neither
    // tblPr nor grid.
    p[QStringLiteral("word/document.xml")] =
        decl + "<w:document xmlns:w=\"" + w + "\" xmlns:r=\"" + rel +
        "\"><w:body>"
        "<w:p><w:r><w:t>Heading</w:t></w:r></w:p>"
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"1440\"/><w:gridCol w:w=\"2880\"/></w:tblGrid>"
        "<w:tr><w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Label</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"28\"/></w:rPr>"
        "<w:t>old</w:t></w:r></w:p><w:p><w:r><w:t>second</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"1440\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>"
        "<w:tc><w:p><w:r><w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t>b</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:sdt><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>wrapped</w:t></w:r></w:p></w:tc></w:tr>"
        "</w:sdtContent></w:sdt></w:tbl>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>other table</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId2\"/></w:sectPr>"
        "</w:body></w:document>";
    return p;
}

} // namespace tovaq::test
