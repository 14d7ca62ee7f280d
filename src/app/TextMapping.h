#pragma once

#include <QString>

#include <vector>

namespace tovaq {

// Maps positions between a text with CR LF line ends (as the program counts
// them) and the widget's text, in which each CR LF is one line break.
class CrLfMapping {
public:
    // Builds the mapping and returns the widget's text.
    QString build(const QString &modelText);
    qsizetype toWidget(qsizetype modelPos) const;
    qsizetype toModel(qsizetype widgetPos) const;

private:
    std::vector<qsizetype> m_modelLf;  // model index of the LF of each CR LF
    std::vector<qsizetype> m_widgetNl; // widget index of the line break of each CR LF
};

} // namespace tovaq
