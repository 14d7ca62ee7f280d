/*
 * Two QObject models hold a text box's text, selection and visibility. ViewModel also keeps a list
 * of character format spans. Their public setters hold the selection inside the text and emit
 * signals so views redraw. setTextFromEdit and setSelectionFromWidget take changes that came from
 * the widget and emit nothing. ViewModel drops every format span whenever its text is replaced.
 * The start must be set before the length, since setting the start zeroes the length and the
 * length is held to what follows the start.
 */
#include "app/state/ViewModel.h"

#include <algorithm>

namespace tovaq {

ViewModel::ViewModel(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

void ViewModel::setText(const QString &text)
{
    m_text = text;
    m_selStart = 0;
    m_selLength = 0;
    m_formats.clear();
    emit textReset();
}

void ViewModel::setSelStart(qsizetype start)
{
    // For a 5-character text, a start of 9 becomes 5 and -2 becomes 0. The length is zeroed so an
    // old length cannot reach past the end.
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    m_selLength = 0;
    emit selectionChanged();
}

void ViewModel::setSelLength(qsizetype length)
{
    // The bound is the text left after the start: with 10 characters and start 7, a length of 5
    // becomes 3.
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
    emit selectionChanged();
}

void ViewModel::setSelText(const QString &text)
{
    m_text.replace(m_selStart, m_selLength, text);
    // The caret lands after the inserted text: "abcdef" with start 1, length 2 and "XYZ" gives
    // "aXYZdef" with the caret at 4.
    m_selStart += text.size();
    m_selLength = 0;
    // Formats after the edit no longer line up with the text; the view is shown anew.
    m_formats.clear();
    emit textReset();
    emit selectionChanged();
}

void ViewModel::applyFormat(CharFormatSpan span)
{
    // Whatever start and length the span carried are overwritten, so it always covers the current
    // selection. An empty selection stores no span but still emits formatApplied with length 0.
    span.start = m_selStart;
    span.length = m_selLength;
    if (span.length > 0)
        m_formats.append(span);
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

void ViewModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void ViewModel::setTextFromEdit(const QString &text)
{
    m_text = text;
    // No signal is emitted because the edit already shows this text; the selection is only shrunk
    // to fit it.
    m_selStart = std::min(m_selStart, m_text.size());
    m_selLength = std::min(m_selLength, m_text.size() - m_selStart);
}

void ViewModel::setSelectionFromWidget(qsizetype start, qsizetype length)
{
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
}

TextBoxModel::TextBoxModel(const QString &name, const QString &designText, QObject *parent)
    : QObject(parent), m_text(designText), m_designText(designText)
{
    setObjectName(name);
}

void TextBoxModel::setText(const QString &text)
{
    // An unchanged text emits no changed signal.
    if (text == m_text)
        return;
    m_text = text;
    m_selStart = std::min(m_selStart, m_text.size());
    m_selLength = std::min(m_selLength, m_text.size() - m_selStart);
    emit changed();
}

void TextBoxModel::setSelStart(qsizetype start)
{
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    m_selLength = 0;
    emit selectionChanged();
}

void TextBoxModel::setSelLength(qsizetype length)
{
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
    emit selectionChanged();
}

void TextBoxModel::setSelText(const QString &text)
{
    // The edit is built on a copy so setText sees the whole new text, compares it and emits
    // changed once. The caret is computed from the old start before setText can shrink it.
    QString t = m_text;
    t.replace(m_selStart, m_selLength, text);
    const qsizetype caret = m_selStart + text.size();
    setText(t);
    m_selStart = std::min(caret, m_text.size());
    m_selLength = 0;
    // Emitted even when setText returned early, for example when an empty selection is replaced by
    // empty text.
    emit selectionChanged();
}

void TextBoxModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

} // namespace tovaq
