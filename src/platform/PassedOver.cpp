/*
 * Counts the files passed over and keeps only the first one's name and reason for the report.
 */
#include "platform/PassedOver.h"

#include "platform/Dialogs.h"

namespace tovaq {

void PassedOver::add(const QString &name, const QString &reason)
{
    if (m_count++ == 0) {
        m_first = name;
        m_reason = reason;
    }
}

QString PassedOver::text() const
{
    return QStringLiteral("有 %1 个文件不是能打开的工作簿，已跳过。第一个：%2\r\n%3")
        .arg(m_count)
        .arg(m_first, m_reason);
}

void PassedOver::report(Dialogs &dialogs) const
{
    // Shows nothing when no file was added.
    if (!isEmpty())
        dialogs.message(QStringLiteral(" 请注意：\r\n") + text(), OkOnly, QStringLiteral("Tovaq之查询"));
}

} // namespace tovaq
