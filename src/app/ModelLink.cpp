/*
 * Keeps a one-line or multi-line text widget and its TextBoxModel in step in both directions. The
 * model's text passes through the CrLfMapping to become the widget's text, and positions are
 * converted between the two with toWidget and toModel. The m_updating flag blocks the echo: while
 * one side is being written, the signals this raises on the other side are ignored. During a
 * hand-over to the model they are only recorded, then replayed once it returns.
 */
#include "app/ModelLink.h"

#include "platform/TextFiles.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace tovaq {

// Because it is parented to the widget, the link is destroyed with it.
ModelLink::ModelLink(QLineEdit *widget, TextBoxModel &model) : QObject(widget), m_line(widget), m_model(model)
{
    connectModel();
    connect(widget, &QLineEdit::textChanged, this, &ModelLink::takeEdit);
    connect(widget, &QLineEdit::selectionChanged, this, &ModelLink::takeSelection);
    connect(widget, &QLineEdit::cursorPositionChanged, this, &ModelLink::takeSelection);
    showText();
}

ModelLink::ModelLink(QPlainTextEdit *widget, TextBoxModel &model) : QObject(widget), m_plain(widget), m_model(model)
{
    connectModel();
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
    // Setting the widget's text raises textChanged, which takeEdit ignores while m_updating is
    // set.
    setWidgetText(m_map.build(m_model.text()));
    m_updating = false;
    showSelection();
}

void ModelLink::showSelection()
{
    if (m_updating) {
        m_selectionWhileUpdating = true;
        return;
    }
    // The guard stops the widget's selection and cursor signals from handing the shown selection
    // straight back to the model.
    m_updating = true;
    const qsizetype start = m_model.selStart();
    setWidgetSelection(m_map.toWidget(start), m_map.toWidget(start + m_model.selLength()));
    m_updating = false;
}

// ---- the widget's changes, handed over

void ModelLink::takeEdit()
{
    if (m_updating)
        return;
    const QString text = withCrLf(widgetText());
    // The map is rebuilt from the edited text before the model hears of it, so later position
    // conversions match what the widget now holds.
    m_map.build(text);
    m_updating = true;
    m_resetWhileUpdating = m_selectionWhileUpdating = false;
    m_model.setTextFromEdit(text);
    m_updating = false;
    // After the hand-over, a reset wins over a selection change. With neither, the widget's own
    // caret or selection is handed to the model.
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
        // For example, a box holding 5 characters with a model selection of 3 to 9 selects 3 to 5,
        // while a selection of 7 to 9 puts the caret at 5.
        const int from = static_cast<int>(std::min(start, size));
        const int to = static_cast<int>(std::min(end, size));
        if (to > from)
            m_line->setSelection(from, to - from);
        else
            m_line->setCursorPosition(from);
        return;
    }
    // The document counts one character more than its text, the final paragraph separator, so the
    // last valid position is one less.
    const qsizetype size = m_plain->document()->characterCount() - 1;
    QTextCursor c = m_plain->textCursor();
    c.setPosition(static_cast<int>(std::min(start, size)));
    c.setPosition(static_cast<int>(std::min(end, size)), QTextCursor::KeepAnchor);
    m_plain->setTextCursor(c);
}

} // namespace tovaq
