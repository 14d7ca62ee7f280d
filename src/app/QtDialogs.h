#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace tovaq {

// The Dialogs of the running program: Qt's message, input and file dialogs.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    int message(const QString &text, int style, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &folder) override;
    // The program asks its own overwrite questions, so the dialog's is off.
    QString saveFile(const QString &title, const QString &filter, const QString &folder) override;

private:
    QWidget *m_parent;
};

// "Text (*.txt)|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)"
QString qtFileFilter(const QString &filter);

} // namespace tovaq
