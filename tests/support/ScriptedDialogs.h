#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

namespace tovaq {

// Dialogs for tests: each prompt must match the next expected one by kind,
// exact text and title; it is answered with the queued answer. Anything else
// is recorded as a failure for the test to report.
class ScriptedDialogs : public Dialogs {
public:
    enum Kind { Message, Input, OpenFile, SaveFile };
    struct Step {
        Kind kind;
        QString text;   // message text, input prompt or dialog title
        QString title;  // message or input title; unchecked for file dialogs
        int style = -1; // message style; -1 leaves it unchecked
        int answer = AnswerOk;
        QString reply; // input text or chosen file
    };

    void expectMessage(const QString &text, const QString &title, int answer = AnswerOk, int style = -1);
    void expectInput(const QString &prompt, const QString &title, const QString &reply);
    void expectOpenFile(const QString &reply, const QString &title = QString());
    void expectSaveFile(const QString &reply, const QString &title = QString());

    int message(const QString &text, int style, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFile(const QString &title, const QString &filter, const QString &folder) override;

    // Every prompt shown, as "kind|title|text".
    const QStringList &shown() const { return m_shown; }
    // Mismatched or unexpected prompts, and expected ones never shown.
    QStringList failures() const;
    bool allAnswered() const { return m_steps.isEmpty(); }
    // The default answer given to an input box (checked by tests of prompts).
    const QString &lastInputDefault() const { return m_lastDefault; }

private:
    const Step *next(Kind kind, const QString &text, const QString &title, int style);

    QList<Step> m_steps;
    Step m_current;
    QStringList m_shown;
    QStringList m_failures;
    QString m_lastDefault;
};

} // namespace tovaq
