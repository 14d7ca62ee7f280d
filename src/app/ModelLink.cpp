#include "app/ModelLink.h"

#include "platform/TextFiles.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

namespace tovaq {

ModelLink::ModelLink(QLineEdit *widget, TextModel &model) : QObject(widget), m_line(widget), m_model(model)
{
    connectModel();
    connect(widget, &QLineEdit::textChanged, this, &ModelLink::takeEdit);
    connect(widget, &QLineEdit::selectionChanged, this, &ModelLink::takeSelection);
    connect(widget, &QLineEdit::cursorPositionChanged, this, &ModelLink::takeSelection);
    showText();
}

ModelLink::ModelLink(QPlainTextEdit *widget, TextModel &model)
    : QObject(widget), m_plain(widget), m_model(model), m_view(qobject_cast<const ViewModel *>(&model))
{
    connectModel();
    if (m_view)
        connect(m_view, &ViewModel::formatApplied, this, &ModelLink::showFormat);
    connect(widget, &QPlainTextEdit::textChanged, this, &ModelLink::takeEdit);
    connect(widget, &QPlainTextEdit::selectionChanged, this, &ModelLink::takeSelection);
    connect(widget, &QPlainTextEdit::cursorPositionChanged, this, &ModelLink::takeSelection);
    showText();
}

void ModelLink::connectModel()
{
    connect(&m_model, &TextModel::textReset, this, &ModelLink::showText);
    connect(&m_model, &TextModel::selectionChanged, this, &ModelLink::showSelection);
    QWidget *widget = m_line ? static_cast<QWidget *>(m_line) : m_plain;
    connect(&m_model, &TextModel::visibleChanged, widget, &QWidget::setVisible);
}

// ---- the model's changes, shown

void ModelLink::showText()
{
    if (m_updating) {
        // A handler of the change being handed over replaced the text: show
        // it once the hand-over ends.
        m_resetWhileUpdating = true;
        return;
    }
    m_updating = true;
    setWidgetText(m_map.build(m_model.text()));
    if (m_view)
        for (const CharFormatSpan &s : m_view->formats())
            showFormat(s);
    m_updating = false;
    showSelection();
}

void ModelLink::showSelection()
{
    if (m_updating) {
        m_selectionWhileUpdating = true;
        return;
    }
    m_updating = true;
    const qsizetype start = m_model.selStart();
    setWidgetSelection(m_map.toWidget(start), m_map.toWidget(start + m_model.selLength()));
    m_updating = false;
}

void ModelLink::showFormat(const CharFormatSpan &span)
{
    if (span.length <= 0 || !m_plain)
        return;
    const bool was = m_updating;
    m_updating = true;
    QTextCursor c(m_plain->document());
    c.setPosition(static_cast<int>(m_map.toWidget(span.start)));
    c.setPosition(static_cast<int>(m_map.toWidget(span.start + span.length)), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    if (span.color)
        f.setForeground(*span.color);
    if (span.pointSize && *span.pointSize > 0)
        f.setFontPointSize(*span.pointSize);
    if (span.bold)
        f.setFontWeight(*span.bold ? QFont::Bold : QFont::Normal);
    c.mergeCharFormat(f);
    m_updating = was;
}

// ---- the widget's changes, handed over

void ModelLink::takeEdit()
{
    if (m_updating)
        return;
    const QString text = withCrLf(widgetText());
    m_map.build(text);
    m_updating = true;
    m_resetWhileUpdating = m_selectionWhileUpdating = false;
    m_model.setTextFromEdit(text);
    m_updating = false;
    if (m_resetWhileUpdating)
        showText();
    else if (m_selectionWhileUpdating)
        showSelection();
    else
        takeSelection();
}

void ModelLink::takeSelection()
{
    if (m_updating)
        return;
    const auto [start, end] = widgetSelection();
    const qsizetype from = m_map.toModel(start);
    m_model.setSelectionFromWidget(from, m_map.toModel(end) - from);
}

// ---- either widget

QString ModelLink::widgetText() const { return m_line ? m_line->text() : m_plain->toPlainText(); }

void ModelLink::setWidgetText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
        return;
    }
    // A replaced text starts from the plain format: the widget would give the
    // whole new text the format at its caret, a highlighted hit's included.
    QTextCursor plain(m_plain->document());
    plain.setCharFormat(QTextCharFormat());
    m_plain->setTextCursor(plain);
    m_plain->setPlainText(text);
}

std::pair<qsizetype, qsizetype> ModelLink::widgetSelection() const
{
    if (m_line) {
        if (!m_line->hasSelectedText())
            return {m_line->cursorPosition(), m_line->cursorPosition()};
        return {m_line->selectionStart(), m_line->selectionEnd()};
    }
    const QTextCursor c = m_plain->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

void ModelLink::setWidgetSelection(qsizetype start, qsizetype end)
{
    if (m_line) {
        // A one-line box may hold less than its model (its length is bounded).
        const qsizetype size = m_line->text().size();
        const int from = static_cast<int>(std::min(start, size));
        const int to = static_cast<int>(std::min(end, size));
        if (to > from)
            m_line->setSelection(from, to - from);
        else
            m_line->setCursorPosition(from);
        return;
    }
    const qsizetype size = m_plain->document()->characterCount() - 1;
    QTextCursor c = m_plain->textCursor();
    c.setPosition(static_cast<int>(std::min(start, size)));
    c.setPosition(static_cast<int>(std::min(end, size)), QTextCursor::KeepAnchor);
    m_plain->setTextCursor(c);
}

} // namespace tovaq
