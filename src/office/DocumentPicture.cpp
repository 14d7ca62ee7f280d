/*
 * Puts a JPEG picture inline into a cell of the document's first table. addPicture finds the cell,
 * then reads and checks the file, stores its bytes as a new media part with an image relationship
 * and the JPEG content type, empties the cell through setCellText, and appends a run holding a
 * drawing element to the cell's paragraph. The drawing's size comes from naturalSize narrowed by
 * fittedToCell, its id from freeDrawingId, and its namespaces from namespacesFor, chosen by
 * whether the package is strict.
 */
#include "office/Document.h"

#include "office/OfficeXml.h"
#include "office/PictureHeader.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// A picture put inline into a cell of the first table.
namespace tovaq {

namespace {

// Largest picture file that is read, 64 MiB; the failure message reports it in MB by shifting
// right 20 bits.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;
constexpr double EmuPerInch = 914400.0;
// A twip is 1/1440 inch, so 914400 / 1440 = 635 EMU per twip.
constexpr qint64 EmuPerTwip = 635;
// The cell's default left and right margins (twips), which the picture leaves free.
constexpr qint64 CellMarginsTwips = 2 * 108;

struct PictureSize {
    qint64 cx, cy; // EMU
};

// The picture's own size: its pixels at its stored resolution (96 dpi when it has none).
PictureSize naturalSize(const PictureHeader &picture)
{
    // Example: 960 pixels at 3780 dots per meter give 3780 × 0.0254 = 96.012, rounded to 96 dpi,
    // so 960 × 914400 / 96 = 9144000 EMU, ten inches. A zero or negative resolution falls back to
    // 96 dpi, and a tiny positive one is raised to 1 dpi.
    const auto emu = [](int pixels, int dotsPerMeter) {
        // Resolutions are stored in whole dots per inch; dots per meter only approximate them.
        const double dpi = dotsPerMeter > 0 ? std::max(1.0, std::round(dotsPerMeter * 0.0254)) : 96.0;
        // The cast truncates; the max in the return keeps each side at least 1 EMU, so a
        // zero-pixel side still gives a positive extent.
        return static_cast<qint64>(pixels * EmuPerInch / dpi);
    };
    return {std::max<qint64>(1, emu(picture.pixels.width(), picture.dotsPerMeterX)),
            std::max<qint64>(1, emu(picture.pixels.height(), picture.dotsPerMeterY))};
}

// Narrowed, keeping its proportions, to the cell's width when the cell gives one.
PictureSize fittedToCell(PictureSize size, const pugi::xml_node &cell)
{
    // Only a tcW whose type is "dxa" or absent is read, as twips; any other width type leaves the
    // size unchanged.
    const std::string w = xml::prefixOf(cell);
    const pugi::xml_node width = xml::child(xml::child(cell, "tcPr"), "tcW");
    const char *type = width.attribute((w + "type").c_str()).value();
    if (!width || (*type && std::strcmp(type, "dxa") != 0))
        return size;
    // Example: a 2000-twip cell leaves (2000 − 216) × 635 = 1132840 EMU, so a 9144000 × 6858000
    // picture becomes 1132840 × 849630, keeping its 4:3 proportion.
    const qint64 room = (width.attribute((w + "w").c_str()).as_llong() - CellMarginsTwips) * EmuPerTwip;
    // A picture is only narrowed, never enlarged; a cell no wider than its margins (room ≤ 0)
    // keeps the natural size.
    if (room <= 0 || size.cx <= room)
        return size;
    return {room, std::max<qint64>(1, std::llround(static_cast<double>(size.cy) * room / size.cx))};
}

struct Namespaces {
    const char *wp, *a, *pic, *r;
};

// Strict packages get the purl.oclc.org namespace URIs, all others the transitional
// schemas.openxmlformats.org ones.
Namespaces namespacesFor(bool strict)
{
    if (strict)
        return {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing",
                "http://purl.oclc.org/ooxml/drawingml/main", "http://purl.oclc.org/ooxml/drawingml/picture",
                "http://purl.oclc.org/ooxml/officeDocument/relationships"};
    return {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
            "http://schemas.openxmlformats.org/drawingml/2006/main",
            "http://schemas.openxmlformats.org/drawingml/2006/picture",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
}

// The drawing element of an inline picture; `w` is the document's prefix of
// its main vocabulary.
QByteArray drawingXml(const std::string &w, const Namespaces &ns, const PictureSize &size, int id,
                      const QString &name, const QString &relationship)
{
    // The same cx and cy go into both wp:extent and a:ext. The name is HTML-escaped so quotes,
    // ampersands and angle brackets in a file name cannot end its attribute. The wp, a, pic and r
    // prefixes are declared on the elements that use them, leaving only the w prefix to the
    // surrounding document.
    const QByteArray cx = QByteArray::number(size.cx), cy = QByteArray::number(size.cy);
    const QByteArray pw(w.c_str());
    QString escapedName = name.toHtmlEscaped();
    return "<" + pw + "drawing><wp:inline xmlns:wp=\"" + ns.wp +
           "\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
           "<wp:extent cx=\"" +
           cx + "\" cy=\"" + cy +
           "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
           "<wp:docPr id=\"" +
           QByteArray::number(id) + "\" name=\"" + escapedName.toUtf8() +
           "\"/>"
           "<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" +
           ns.a +
           "\" noChangeAspect=\"1\"/>"
           "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" +
           ns.a + "\"><a:graphicData uri=\"" + ns.pic +
           "\">"
           "<pic:pic xmlns:pic=\"" +
           ns.pic + "\"><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"" + escapedName.toUtf8() +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip xmlns:r=\"" + ns.r + "\" r:embed=\"" +
           relationship.toUtf8() +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
           cx + "\" cy=\"" + cy +
           "\"/></a:xfrm>"
           "<a:prstGeom "
           "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
           "</wp:inline></" +
           pw + "drawing>";
}

// A drawing id not yet used in the document.
int freeDrawingId(const pugi::xml_node &root)
{
    // Scans every element for docPr and returns one past the highest id, or 1 when there is none;
    // ids that are not numbers count as 0.
    int highest = 0;
    for (const pugi::xpath_node &n : root.select_nodes(".//*"))
        if (xml::is(n.node(), "docPr"))
            highest = std::max(highest, n.node().attribute("id").as_int());
    return highest + 1;
}

} // namespace

Failure Document::addPicture(int row, int column, const QString &picturePath)
{
    const QString file = mapPath(picturePath);
    // Failure messages name the mapped file, not the path as given.
    const auto fail = [&file](const QString &reason) {
        return QStringLiteral("无法插入照片 %1：%2").arg(file, reason);
    };
    // The cell is looked up before the file is touched, so a missing cell is reported even when
    // the file is bad too.
    pugi::xml_node c = cell(row, column);
    if (!c)
        return noCell(row, column);
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("文件不存在或无法读取。"));
    // The size is checked before reading, so an oversized file is never loaded.
    if (f.size() > MaxPictureBytes)
        return fail(QStringLiteral("文件有 %1 字节，超过了照片的上限 %2 MB。").arg(f.size()).arg(MaxPictureBytes >> 20));
    const QByteArray bytes = f.read(f.size()); // a buffer of the file's size, never of the cap
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("文件无法读取。"));
    // Only JPEG is accepted; its header supplies the pixel size and resolution used for the
    // drawing's extent.
    const std::optional<PictureHeader> picture = jpegHeader(bytes);
    if (!picture)
        return fail(QStringLiteral("不是 JPEG 图片，或者图片的文件头已损坏。"));

    const QString &main = m_package.mainPart();
    // The media folder sits beside the main part: "word/document.xml" gives "word/media/". With no
    // slash, lastIndexOf returns −1 and the folder is empty.
    const QString folder = main.left(main.lastIndexOf(u'/') + 1);
    const QString media =
        freePartName(folder + QStringLiteral("media/"), QStringLiteral("photo"), QStringLiteral("jpeg"));
    // The relationship, content type and bytes in m_added are all registered before the cell is
    // edited.
    const QString relationship = addImageRelationship(media);
    addJpegContentType();
    m_added[media] = bytes;

    // The picture takes the cell's place, as text written over the cell does.
    setCellText(row, column, QString());
    const std::string w = xml::prefixOf(c);
    pugi::xml_node paragraph = xml::child(c, "p");
    pugi::xml_node run = paragraph.append_child((w + "r").c_str());
    pugi::xml_document drawing;
    xml::parse(drawing,
               drawingXml(w, namespacesFor(strict()), fittedToCell(naturalSize(*picture), c),
                          freeDrawingId(xml::root(m_package.mainXml())), QFileInfo(file).fileName(),
                          relationship));
    // Copies the parsed drawing element into the new run.
    run.append_copy(xml::root(drawing));
    m_documentChanged = true;
    return std::nullopt;
}

} // namespace tovaq
