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
// accessibility client) is handed to the model. The widget is shown and
// hidden with its model.
class ModelLink : public QObject {
public:
    ModelLink(QLineEdit *widget, TextBoxModel &model);
    ModelLink(QPlainTextEdit *widget, TextBoxModel &model);

    // The widget's position of a text position, and back.
    qsizetype toWidget(qsizetype pos) const { return m_map.toWidget(pos); }
    qsizetype toModel(qsizetype pos) const { return m_map.toModel(pos); }

private:
    void connectModel();
    void showText();
    void showSelection();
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
    TextBoxModel &m_model;
    CrLfMapping m_map;
    bool m_updating = false;
    // The model changed while a change of the widget was handed over.
    bool m_resetWhileUpdating = false;
    bool m_selectionWhileUpdating = false;
};

} // namespace tovaq
