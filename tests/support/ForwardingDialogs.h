#pragma once

#include "platform/Dialogs.h"

namespace tovaq::test {

// Dialogs that pass every prompt on to other dialogs; a test overrides the
// prompts it wants to see first.
class ForwardingDialogs : public Dialogs {
public:
    explicit ForwardingDialogs(Dialogs &inner) : m_inner(inner) {}
    int message(const QString &text, int style, const QString &title) override
    {
        return m_inner.message(text, style, title);
    }
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return m_inner.input(prompt, title, defaultText);
    }
    QString openFile(const QString &title, const QString &filter, const QString &folder) override
    {
        return m_inner.openFile(title, filter, folder);
    }
    QString saveFile(const QString &title, const QString &filter, const QString &folder) override
    {
        return m_inner.saveFile(title, filter, folder);
    }

private:
    Dialogs &m_inner;
};

} // namespace tovaq::test
