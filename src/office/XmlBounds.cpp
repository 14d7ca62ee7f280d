/*
 * Census estimates what an XML part will cost once parsed, from its bytes as they arrive in
 * chunks. feed() settles the encoding from the first chunk, then passes each byte, or each pair of
 * bytes in UTF-16, to unit() and step(). Those run a small state machine over the markup that
 * counts nodes, attributes and nesting depth, and remembers the two units before the current one
 * for spotting the ends of skipped sections. A refusal, once set, stays and stops all further
 * counting, and refusal() turns it into a message naming the part.
 */
#include "office/XmlBounds.h"

#include <cstring>

namespace tovaq::xml {

namespace {

// The shift drops any part of a megabyte, so 1.5 MB reads "1"; MaxTreeBytes, 256 << 20, reads
// "256".
QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

} // namespace

void Census::detectEncoding(QByteArrayView start)
{
    const auto startsWith = [&start](const char *bytes, qsizetype n) {
        return start.size() >= n && std::memcmp(start.data(), bytes, static_cast<size_t>(n)) == 0;
    };
    // Without a byte order mark, a UTF-16 part is told by "<?" spread over two-byte units. A first
    // chunk shorter than that, with no mark, is counted as single bytes.
    if (startsWith("\xFF\xFE", 2) || startsWith("<\0?\0", 4))
        m_width = Width::Utf16Le;
    else if (startsWith("\xFE\xFF", 2) || startsWith("\0<\0?", 4))
        m_width = Width::Utf16Be;
    else
        m_width = Width::Bytes;
}

pugi::xml_encoding Census::encoding() const
{
    switch (m_width) {
    case Width::Utf16Le: return pugi::encoding_utf16_le;
    case Width::Utf16Be: return pugi::encoding_utf16_be;
    default: return pugi::encoding_utf8;
    }
}

// A part in UTF-16 is converted to UTF-8 for parsing, next to its own bytes.
qint64 Census::treeBytes() const
{
    // Example: 1000 bytes of UTF-16 are 500 units, which take up to 1500 bytes as UTF-8, next to
    // the 1000 kept, so 2500 are counted.
    const qint64 text = m_width == Width::Bytes ? m_bytes : m_bytes / 2 * 5;
    return text + NodeBytes * m_nodes + AttributeBytes * m_attributes;
}

bool Census::feed(QByteArrayView chunk)
{
    if (m_refusal != Refusal::None)
        return false;
    // Only the first chunk is looked at; the width then holds for the rest of the part.
    if (m_width == Width::Unknown)
        detectEncoding(chunk);
    m_bytes += chunk.size();
    if (m_width == Width::Bytes)
        bytes(chunk);
    else
        utf16(chunk);
    // Counts only grow, so once the budget is passed, every later feed() returns false.
    if (m_refusal == Refusal::None && treeBytes() > m_budget)
        m_refusal = Refusal::TooLarge;
    return m_refusal == Refusal::None;
}

void Census::bytes(QByteArrayView chunk)
{
    const char *at = chunk.data();
    const char *end = at + chunk.size();
    while (at < end && m_refusal == Refusal::None) {
        // Text runs to the next markup; most of a part is passed over here.
        if (m_state == State::Text) {
            const void *found = std::memchr(at, '<', static_cast<size_t>(end - at));
            const char *lt = found ? static_cast<const char *>(found) : end;
            m_pendingText = m_pendingText || lt > at;
            at = lt;
            if (at == end)
                break;
        }
        // The unit here is either the '<' that ends a text run or a byte of markup.
        unit(static_cast<unsigned char>(*at++));
    }
}

void Census::utf16(QByteArrayView chunk)
{
    for (qsizetype i = 0; i < chunk.size() && m_refusal == Refusal::None; ++i) {
        const int byte = static_cast<unsigned char>(chunk[i]);
        // A byte left over at the part's end is never counted.
        if (m_half < 0) {
            m_half = byte;
            continue;
        }
        unit(static_cast<char16_t>(m_width == Width::Utf16Le ? (byte << 8) | m_half : (m_half << 8) | byte));
        m_half = -1;
    }
}

void Census::unit(char16_t c)
{
    step(c);
    // Clearing the history after enter() keeps "<!-->" from closing at its '>': the "--" that
    // opened the comment cannot also end it.
    if (m_entered) {
        m_previous = m_beforePrevious = 0;
        m_entered = false;
    } else {
        m_beforePrevious = m_previous;
        m_previous = c;
    }
}

bool Census::ends(char16_t c, const char *terminator) const
{
    const size_t n = std::strlen(terminator);
    return c == terminator[n - 1] && m_previous == terminator[n - 2] &&
           (n < 3 || m_beforePrevious == terminator[n - 3]);
}

void Census::enter(State skipped)
{
    m_state = skipped;
    m_entered = true;
}

void Census::step(char16_t c)
{
    switch (m_state) {
    case State::Text:
        if (c != u'<') {
            m_pendingText = true;
            return;
        }
        // The text before the markup is a node of its own.
        m_nodes += m_pendingText ? 1 : 0;
        m_pendingText = false;
        m_state = State::Open;
        return;
    case State::Open: return open(c);
    case State::StartTag:
        if (c == u'"' || c == u'\'') {
            m_quote = c;
            m_state = State::Quoted;
        } else if (c == u'=') {
            ++m_attributes;
        } else if (c == u'>') {
            // m_previous is still the unit before this '>', so in "<a/>" it is '/' and the depth
            // counted in startElement() is taken back.
            m_depth -= m_previous == u'/' ? 1 : 0; // an empty element closes itself
            m_state = State::Text;
        }
        return;
    case State::Quoted:
        if (c == m_quote)
            m_state = State::StartTag;
        return;
    case State::EndTag:
        if (c == u'>') {
            // A stray end tag leaves the depth at zero rather than below it.
            m_depth -= m_depth > 0 ? 1 : 0;
            m_state = State::Text;
        }
        return;
    case State::Bang: return bang(c);
    case State::Comment:
        if (ends(c, "-->"))
            m_state = State::Text;
        return;
    case State::CData:
        if (ends(c, "]]>"))
            m_state = State::Text;
        return;
    case State::Instruction:
        if (ends(c, "?>"))
            m_state = State::Text;
        // Quotes are not tracked here, so an '=' inside a quoted value is counted as well.
        m_attributes += c == u'=' ? 1 : 0; // the declaration keeps its attributes
        return;
    }
}

void Census::open(char16_t c)
{
    if (c == u'/') {
        m_state = State::EndTag;
    } else if (c == u'?') {
        ++m_nodes; // the declaration is kept as a node
        enter(State::Instruction);
    } else if (c == u'!') {
        m_bang.clear();
        m_state = State::Bang;
    } else {
        startElement();
    }
}

void Census::startElement()
{
    ++m_nodes;
    // The 257th open element inside the others is refused.
    if (++m_depth > MaxDepth)
        m_refusal = Refusal::TooDeep;
    m_state = State::StartTag;
}

// "<!--" starts a comment and "<![CDATA[" a text section; anything else after
// "<!" belongs to a document type declaration.
void Census::bang(char16_t c)
{
    static const QString Comment = QStringLiteral("--"), Section = QStringLiteral("[CDATA[");
    m_bang += QChar(c);
    if (m_bang == Comment) {
        enter(State::Comment);
    } else if (m_bang == Section) {
        ++m_nodes;
        enter(State::CData);
    } else if (!Comment.startsWith(m_bang) && !Section.startsWith(m_bang)) {
        m_refusal = Refusal::DocumentType;
    }
}

// Refusal::None gives the empty text.
QString Census::refusal(const QString &part) const
{
    switch (m_refusal) {
    case Refusal::TooDeep:
        return QStringLiteral("部件“%1”的元素嵌套超过 %2 层。").arg(part).arg(MaxDepth);
    case Refusal::TooLarge:
        return QStringLiteral("部件“%1”的 XML 元素太多，解析后全部部件会超过 %2 MB 内存。")
            .arg(part, megabytes(MaxTreeBytes));
    case Refusal::DocumentType:
        return QStringLiteral("部件“%1”含有文档类型声明（DTD），Office 文件不能有。").arg(part);
    case Refusal::None: break;
    }
    return QString();
}

} // namespace tovaq::xml
