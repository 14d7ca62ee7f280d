#pragma once

#include <QByteArrayView>
#include <QString>

#include <pugixml.hpp>

// What an XML part costs once parsed, counted from its bytes as they are
// unpacked, before the XML library builds a tree of them: a part is refused
// when it nests too deep or its tree would pass what the package may still
// take. A part's bytes are parsed in place, so a tree takes the part's bytes
// and a node for each element, text and attribute.
namespace tovaq::xml {

// The deepest nesting of elements a part may have. Office files nest a few
// tens of levels; trees are walked and freed element by element, and a
// deeper part is refused before it is parsed.
constexpr int MaxDepth = 256;
// What the parsed parts of one package may take together.
constexpr qint64 MaxTreeBytes = qint64(256) << 20;
// What the XML library takes for a node (element or text) and for an
// attribute on a 64-bit machine.
constexpr qint64 NodeBytes = 64;
constexpr qint64 AttributeBytes = 40;

// Counts a part chunk by chunk. It follows the XML markup closely enough that
// its counts are never below the parsed tree's: comments and processing
// instructions are skipped as the parser skips them, quoted attribute values
// are passed over, and a document type declaration (which Office files never
// hold) is refused.
class Census {
public:
    // `budget`: the tree bytes the package may still take.
    explicit Census(qint64 budget) : m_budget(budget) {}

    // Counts the next chunk; false once the part is refused (and then
    // nothing more is counted).
    bool feed(QByteArrayView chunk);

    // Why the part was refused, naming it; empty when it was not.
    QString refusal(const QString &part) const;
    // The memory the parsed tree will take.
    qint64 treeBytes() const;
    // The encoding the bytes were counted in, for the parser to read them in.
    pugi::xml_encoding encoding() const;

private:
    enum class State { Text, Open, StartTag, Quoted, EndTag, Bang, Comment, CData, Instruction };
    enum class Refusal { None, TooDeep, TooLarge, DocumentType };

    void detectEncoding(QByteArrayView start);
    void bytes(QByteArrayView chunk);
    void utf16(QByteArrayView chunk);
    void unit(char16_t c);
    void step(char16_t c);
    void open(char16_t c);
    void bang(char16_t c);
    void startElement();
    void enter(State skipped);
    // Whether c ends a skipped section ("?>", "-->", "]]>") with the units
    // before it.
    bool ends(char16_t c, const char *terminator) const;

    qint64 m_budget;
    qint64 m_bytes = 0;
    qint64 m_nodes = 0;
    qint64 m_attributes = 0;
    int m_depth = 0;
    State m_state = State::Text;
    Refusal m_refusal = Refusal::None;
    bool m_pendingText = false;
    char16_t m_quote = 0;
    // The two units before the current one; cleared when a skipped section
    // starts, so its own opening never ends it.
    char16_t m_previous = 0, m_beforePrevious = 0;
    bool m_entered = false;
    QString m_bang; // what follows "<!" until it tells a comment from a section
    // Bytes of a part in UTF-16 are counted as units of two bytes.
    enum class Width { Unknown, Bytes, Utf16Le, Utf16Be } m_width = Width::Unknown;
    int m_half = -1; // the first byte of a UTF-16 unit split between chunks
};

} // namespace tovaq::xml
