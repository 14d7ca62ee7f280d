#pragma once

#include "app/TextMapping.h"
#include "state/ViewModel.h"

#include <QObject>

class QLineEdit;
class QPlainTextEdit;

namespace tovaq {

// The one link between a box's or a view's widget and its model. Text,
// selection and caret flow through here both ways, whoever changed them: the
// model's changes are shown in the widget, and every change of the widget's
// text or selection (a key, the mouse, a paste, a text set on the widget, an
// accessibility client) is handed to the model. A text the model replaces is
// shown in the widget's plain format with only the formats the model holds.
// The widget is shown and hidden with its model.
class ModelLink : public QObject {
public:
    // A view's link (the model a ViewModel) also shows the formats its model holds.
    ModelLink(QLineEdit *widget, TextModel &model);
    ModelLink(QPlainTextEdit *widget, TextModel &model);

    // The widget's position of a text position, and back.
    qsizetype toWidget(qsizetype pos) const { return m_map.toWidget(pos); }
    qsizetype toModel(qsizetype pos) const { return m_map.toModel(pos); }

private:
    void connectModel();
    void showText();
    void showSelection();
    void showFormat(const CharFormatSpan &span);
    void takeEdit();
    void takeSelection();

    // The widget's side, for either kind of widget.
    QString widgetText() const;
    void setWidgetText(const QString &text);
    // Start and end of the widget's selection (both the caret when nothing is selected).
    std::pair<qsizetype, qsizetype> widgetSelection() const;
    void setWidgetSelection(qsizetype start, qsizetype end);

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    TextModel &m_model;
    const ViewModel *m_view = nullptr;
    CrLfMapping m_map;
    bool m_updating = false;
    // The model changed while a change of the widget was handed over.
    bool m_resetWhileUpdating = false;
    bool m_selectionWhileUpdating = false;
};

} // namespace tovaq
