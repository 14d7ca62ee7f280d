/*
 * Turns the program's text into a widget's text and maps positions both ways. build rewrites CR LF
 * and lone CR as single line breaks and records where each CR LF was. toWidget and toModel count,
 * by binary search, the recorded pairs before a position; build must run first.
 */
#include "app/TextMapping.h"

#include <algorithm>

namespace tovaq {

QString CrLfMapping::build(const QString &modelText)
{
    m_modelLf.clear();
    m_widgetNl.clear();
    QString out;
    out.reserve(modelText.size());
    for (qsizetype i = 0; i < modelText.size(); ++i) {
        const QChar c = modelText[i];
        // A lone CR also becomes one break but keeps the length, so it is not recorded and shifts
        // nothing.
        if (c == u'\r' && i + 1 < modelText.size() && modelText[i + 1] == u'\n') {
            m_modelLf.push_back(i + 1);
            m_widgetNl.push_back(out.size());
            out.append(u'\n');
            ++i;
        } else if (c == u'\r') {
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    return out;
}

qsizetype CrLfMapping::toWidget(qsizetype modelPos) const
{
    // Example: "ab\r\ncd" records LF at model 3 and the break at widget 2; toWidget(4) finds one
    // before and gives 3, the 'c' of "ab\ncd", and toModel(3) gives 4 back.
    const auto before = std::lower_bound(m_modelLf.begin(), m_modelLf.end(), modelPos) - m_modelLf.begin();
    return modelPos - before;
}

qsizetype CrLfMapping::toModel(qsizetype widgetPos) const
{
    const auto before =
        std::lower_bound(m_widgetNl.begin(), m_widgetNl.end(), widgetPos) - m_widgetNl.begin();
    return widgetPos + before;
}

} // namespace tovaq
