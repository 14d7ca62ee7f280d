#pragma once

#include <QString>

namespace tovaq {

class Dialogs;

// The files a folder walk passed over because they were not what their names
// said (or not workbooks at all), so that an unattended walk goes on and
// reports them once at its end: how many, and the first with its reason.
class PassedOver {
public:
    void add(const QString &name, const QString &reason);
    bool isEmpty() const { return m_count == 0; }
    // "有 2 个文件不是能打开的工作簿，已跳过。第一个：a.xlsx" and the first reason below it.
    QString text() const;
    // The text in one message box (" 请注意：" first, the program title); nothing when none.
    void report(Dialogs &dialogs) const;

private:
    int m_count = 0;
    QString m_first;
    QString m_reason;
};

} // namespace tovaq
