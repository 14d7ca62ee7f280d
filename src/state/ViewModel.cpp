#include "state/ViewModel.h"

#include "platform/Strings.h"
#include "platform/TextRoom.h"

#include <algorithm>
#include <utility>

namespace tovaq {

namespace {

// One thread: the revisions of every text model are drawn from this count.
quint64 nextRevision()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

TextModel::TextModel(const QString &name, const QString &text, bool visible, QObject *parent)
    : QObject(parent), m_text(text), m_revision(nextRevision()), m_visible(visible)
{
    setObjectName(name);
}

const QString &TextModel::lowerText() const
{
    if (!m_lower)
        m_lower = lcase(m_text);
    return *m_lower;
}

void TextModel::textEdited()
{
    m_lower.reset();
    m_revision = nextRevision();
}

void TextModel::assignText(QString text)
{
    m_text = std::move(text);
    textEdited();
}

void TextModel::setSelStart(qsizetype start)
{
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    m_selLength = 0;
    emit selectionChanged();
}

void TextModel::setSelLength(qsizetype length)
{
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
    emit selectionChanged();
}

void TextModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void TextModel::setSelectionFromWidget(qsizetype start, qsizetype length)
{
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
}

void TextModel::clipSelection()
{
    m_selStart = std::min(m_selStart, m_text.size());
    m_selLength = std::min(m_selLength, m_text.size() - m_selStart);
}

ViewModel::ViewModel(const QString &name, QObject *parent) : TextModel(name, QString(), false, parent) {}

void ViewModel::setText(QString text)
{
    // The room is asked for while the text is new, when its block can most
    // often still grow where it stands; a shared text is copied by its first
    // edit anyway, and that copy is given room by QString itself.
    if (text.isDetached() && text.capacity() < textCapacity(text.size()))
        text.reserve(textCapacity(text.size()));
    assignText(std::move(text));
    textWasReset();
}

void ViewModel::appendText(QString more)
{
    // What fits the room left stays in the block; what does not goes with
    // the text into a new block with room again, as does a text held elsewhere.
    const qsizetype size = m_text.size() + more.size();
    if (!m_text.isDetached() || m_text.capacity() < size)
        m_text.reserve(textCapacity(size));
    m_text += more;
    textEdited();
    textWasReset();
}

void ViewModel::textWasReset()
{
    m_selStart = 0;
    m_selLength = 0;
    m_formats.clear();
    emit textReset();
}

void ViewModel::setSelText(const QString &text)
{
    const qsizetype from = m_selStart, to = m_selStart + m_selLength;
    const qsizetype shift = text.size() - m_selLength;
    const QString removed = m_text.mid(m_selStart, m_selLength);
    m_text.replace(m_selStart, m_selLength, text);
    textEdited();
    m_selStart += text.size();
    m_selLength = 0;
    keepFormatsAround(from, to, shift);
    emit textReplaced(from, removed, text.size());
    emit selectionChanged();
}

void ViewModel::keepFormatsAround(qsizetype from, qsizetype to, qsizetype shift)
{
    // The rest of the text keeps its formats: the part of a span before the
    // replaced range stays, the part after it moves with the text.
    QList<CharFormatSpan> kept;
    for (const CharFormatSpan &span : std::as_const(m_formats)) {
        const qsizetype end = span.start + span.length;
        if (span.start < from) {
            CharFormatSpan before = span;
            before.length = std::min(end, from) - span.start;
            kept.append(before);
        }
        if (end > to) {
            CharFormatSpan after = span;
            after.start = std::max(span.start, to) + shift;
            after.length = end - std::max(span.start, to);
            kept.append(after);
        }
    }
    m_formats = kept;
}

void ViewModel::applyFormat(CharFormatSpan span)
{
    span.start = m_selStart;
    span.length = m_selLength;
    if (span.length > 0) {
        // A format of another kind for the stretch just formatted (a hit's
        // size after its colour) joins that span: a highlighted hit is one span.
        CharFormatSpan *last = m_formats.isEmpty() ? nullptr : &m_formats.last();
        const bool joins = last && last->start == span.start && last->length == span.length &&
                           !(span.color && last->color) && !(span.pointSize && last->pointSize) &&
                           !(span.bold && last->bold);
        if (joins) {
            if (span.color)
                last->color = span.color;
            if (span.pointSize)
                last->pointSize = span.pointSize;
            if (span.bold)
                last->bold = span.bold;
        } else {
            m_formats.append(span);
        }
    }
    emit formatApplied(span);
}

void ViewModel::setSelColor(const QColor &color)
{
    m_selColor = color;
    CharFormatSpan s;
    s.color = color;
    applyFormat(s);
}

void ViewModel::setSelFontSize(double points)
{
    m_selFontSize = points;
    CharFormatSpan s;
    s.pointSize = points;
    applyFormat(s);
}

void ViewModel::setSelBold(bool bold)
{
    CharFormatSpan s;
    s.bold = bold;
    applyFormat(s);
}

TextBoxModel::TextBoxModel(const QString &name, const QString &designText, QObject *parent)
    : TextModel(name, designText, true, parent), m_designText(designText)
{
}

bool TextBoxModel::takeText(const QString &text)
{
    if (text == m_text)
        return false;
    assignText(text);
    clipSelection();
    return true;
}

void TextBoxModel::setText(const QString &text)
{
    if (!takeText(text))
        return;
    emit textReset();
    emit changed();
}

void TextBoxModel::setTextFromEdit(const QString &text)
{
    if (takeText(text))
        emit changed();
}

void TextBoxModel::setSelText(const QString &text)
{
    QString t = m_text;
    t.replace(m_selStart, m_selLength, text);
    const qsizetype caret = m_selStart + text.size();
    setText(t);
    m_selStart = std::min(caret, m_text.size());
    m_selLength = 0;
    emit selectionChanged();
}

} // namespace tovaq
