/*
 * Answers each dialog request from a queue of expected steps filled by the expect calls. next logs
 * the prompt to the shown list, takes the first queued step and compares its kind, text, title and
 * style (when one is set). On a match the caller reads the answer or reply from m_current, which
 * the next prompt overwrites. On a mismatch or an empty queue, next records a failure and the
 * caller falls back to Cancel or an empty string. failures adds every step still queued.
 */
#include "support/ScriptedDialogs.h"

namespace tovaq {

namespace {

// Names a kind in shown entries and failure messages; "?" is reached only by a value outside the
// enum.
const char *kindName(ScriptedDialogs::Kind k)
{
    switch (k) {
    case ScriptedDialogs::Message: return "message";
    case ScriptedDialogs::Input: return "input";
    case ScriptedDialogs::OpenFile: return "open";
    case ScriptedDialogs::SaveFile: return "save";
    }
    return "?";
}

} // namespace

void ScriptedDialogs::expectMessage(const QString &text, const QString &title, int answer, int style)
{
    m_steps.append({Message, text, title, style, answer, QString()});
}

void ScriptedDialogs::expectInput(const QString &prompt, const QString &title, const QString &reply)
{
    m_steps.append({Input, prompt, title, -1, AnswerOk, reply});
}

void ScriptedDialogs::expectOpenFile(const QString &reply, const QString &title)
{
    // A file-dialog step keeps the expected title in text, because next receives the dialog title
    // as its text argument.
    m_steps.append({OpenFile, title, QString(), -1, AnswerOk, reply});
}

void ScriptedDialogs::expectSaveFile(const QString &reply, const QString &title)
{
    m_steps.append({SaveFile, title, QString(), -1, AnswerOk, reply});
}

const ScriptedDialogs::Step *ScriptedDialogs::next(Kind kind, const QString &text, const QString &title,
                                                   int style)
{
    m_shown << QStringLiteral("%1|%2|%3").arg(QLatin1String(kindName(kind)), title, text);
    const QString what =
        QStringLiteral("%1 \"%2\" titled \"%3\"").arg(QLatin1String(kindName(kind)), text, title);
    if (m_steps.isEmpty()) {
        m_failures << QStringLiteral("unexpected ") + what;
        return nullptr;
    }
    // The step is taken off the queue even when it fails to match, so later prompts are compared
    // with the steps that follow it rather than with this one again.
    m_current = m_steps.takeFirst();
    const bool fileDialog = kind == OpenFile || kind == SaveFile;
    bool match = m_current.kind == kind;
    if (match && !fileDialog)
        match = m_current.text == text && m_current.title == title &&
                (m_current.style < 0 || m_current.style == style);
    // File dialogs compare the title only when the step names one, so an empty expected title
    // accepts any title.
    if (match && fileDialog && !m_current.text.isEmpty())
        match = m_current.text == text;
    if (!match) {
        m_failures << QStringLiteral("expected %1 \"%2\" titled \"%3\", got %4")
                          .arg(QLatin1String(kindName(m_current.kind)), m_current.text, m_current.title,
                               what);
        return nullptr;
    }
    return &m_current;
}

int ScriptedDialogs::message(const QString &text, int style, const QString &title)
{
    const Step *s = next(Message, text, title, style);
    return s ? s->answer : AnswerCancel;
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    // Kept before matching, so the default is recorded even for an unexpected input box.
    m_lastDefault = defaultText;
    const Step *s = next(Input, prompt, title, -1);
    return s ? s->reply : QString();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &, const QString &)
{
    const Step *s = next(OpenFile, title, QString(), -1);
    return s ? s->reply : QString();
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &, const QString &)
{
    const Step *s = next(SaveFile, title, QString(), -1);
    return s ? s->reply : QString();
}

QStringList ScriptedDialogs::failures() const
{
    QStringList all = m_failures;
    for (const Step &s : m_steps)
        all << QStringLiteral("never shown: %1 \"%2\" titled \"%3\"")
                   .arg(QLatin1String(kindName(s.kind)), s.text, s.title);
    return all;
}

} // namespace tovaq
