#include "office/Document.h"

#include "office/OfficeXml.h"

#include <string>

// The first table of a document and the text of its cells.
namespace tovaq {

namespace {

// Rows and cells may stand inside content controls or custom XML wrappers;
// they count where they stand, as the word processor counts them.
bool isWrapper(const pugi::xml_node &n) { return xml::is(n, "sdt") || xml::is(n, "customXml"); }

pugi::xml_node nthElement(const pugi::xml_node &parent, const char *local, int &n)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (xml::is(c, local) && --n == 0)
            return c;
        if (isWrapper(c)) {
            const pugi::xml_node content = xml::is(c, "sdt") ? xml::child(c, "sdtContent") : c;
            if (const pugi::xml_node found = nthElement(content, local, n))
                return found;
        }
    }
    return {};
}

pugi::xml_node nth(const pugi::xml_node &parent, const char *local, int n)
{
    return n >= 1 ? nthElement(parent, local, n) : pugi::xml_node();
}

// The first table of the document's body, in reading order.
pugi::xml_node firstTable(const pugi::xml_node &body)
{
    return body.find_node([](const pugi::xml_node &n) { return xml::is(n, "tbl"); });
}

// The text under a node; each paragraph after the first begins with CR.
void appendText(QString &out, const pugi::xml_node &node, int &paragraphs)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (xml::is(c, "t")) {
            out += QString::fromUtf8(c.text().get());
        } else if (xml::is(c, "tab")) {
            out += u'\t';
        } else if (xml::is(c, "br") || xml::is(c, "cr")) {
            out += u'\v';
        } else if (xml::is(c, "p")) {
            if (paragraphs++ > 0)
                out += u'\r';
            appendText(out, c, paragraphs);
        } else if (!xml::is(c, "pPr") && !xml::is(c, "rPr") && !xml::is(c, "tcPr") &&
                   !xml::is(c, "delText")) {
            appendText(out, c, paragraphs);
        }
    }
}

// A cell's paragraphs: one for each line of the text; line ends are CR LF, CR or LF.
QStringList paragraphsOf(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(u'\n', u'\r');
    return t.split(u'\r');
}

// Appends the runs of one paragraph's text: tabs and line breaks as their
// elements, characters XML cannot hold left out.
void appendRuns(pugi::xml_node paragraph, const std::string &w, const pugi::xml_node &runFormat,
                const QString &line)
{
    pugi::xml_node run = paragraph.append_child((w + "r").c_str());
    if (runFormat)
        run.append_copy(runFormat);
    QString pending;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        pugi::xml_node t = run.append_child((w + "t").c_str());
        t.append_attribute("xml:space").set_value("preserve");
        t.text().set(xml::utf8(pending).constData());
        pending.clear();
    };
    for (const QChar c : line) {
        if (c == u'\t' || c == u'\v') {
            flush();
            run.append_child((w + (c == u'\t' ? "tab" : "br")).c_str());
        } else if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            pending += c;
        }
    }
    flush();
}

} // namespace

pugi::xml_node Document::cell(int row, int column) const
{
    const pugi::xml_node body = xml::child(xml::root(m_package.mainXml()), "body");
    const pugi::xml_node table = firstTable(body);
    return table ? nth(nth(table, "tr", row), "tc", column) : pugi::xml_node();
}

Failure Document::noCell(int row, int column) const
{
    return QStringLiteral("文档 %1 的第一个表格中没有单元格（%2，%3）。").arg(path()).arg(row).arg(column);
}

std::optional<QString> Document::cellText(int row, int column) const
{
    const pugi::xml_node c = cell(row, column);
    if (!c)
        return std::nullopt;
    QString text;
    int paragraphs = 0;
    appendText(text, c, paragraphs);
    return text;
}

int Document::cellPictureCount(int row, int column) const
{
    int n = 0;
    const pugi::xml_node c = cell(row, column);
    for (const pugi::xpath_node &d : c ? c.select_nodes(".//*") : pugi::xpath_node_set())
        n += xml::is(d.node(), "inline") ? 1 : 0;
    return n;
}

Failure Document::setCellText(int row, int column, const QString &text)
{
    pugi::xml_node c = cell(row, column);
    if (!c)
        return noCell(row, column);
    const std::string w = xml::prefixOf(c);
    // The formats of the cell's first paragraph and of its first run.
    const pugi::xml_node first = xml::child(c, "p");
    const pugi::xml_node paragraphFormat = xml::child(first, "pPr");
    pugi::xml_node runFormat = xml::child(xml::child(first, "r"), "rPr");
    if (!runFormat)
        runFormat = xml::child(paragraphFormat, "rPr");
    pugi::xml_document kept;
    if (paragraphFormat)
        kept.append_copy(paragraphFormat);
    if (runFormat)
        kept.append_copy(runFormat).set_name((w + "rPr").c_str());
    for (pugi::xml_node n = c.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (!xml::is(n, "tcPr"))
            xml::remove(n);
        n = next;
    }
    for (const QString &line : paragraphsOf(text)) {
        pugi::xml_node p = c.append_child((w + "p").c_str());
        if (const pugi::xml_node f = xml::child(kept, "pPr"))
            p.append_copy(f);
        if (!line.isEmpty())
            appendRuns(p, w, xml::child(kept, "rPr"), line);
    }
    m_documentChanged = true;
    return std::nullopt;
}

} // namespace tovaq
