#include "tables/ResultFiles.h"

#include "state/ProgramState.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "state/ViewModel.h"

#include <utility>

namespace tovaq {

namespace {

constexpr qsizetype ChunkChars = 1 << 20;

} // namespace

Failure resetResultFile(const QString &name)
{
    return writeBytes(programFile(name), QByteArrayLiteral("\r\r\n"), FileSync::Unsynced);
}

ResultWriter::ResultWriter(const QString &name, bool keepText)
    : m_name(programFile(name)), m_file(m_name, FileSync::Unsynced), m_keep(keepText)
{
    if (!m_keep)
        m_buffer.reserve(ChunkChars + 4096);
}

void ResultWriter::line(QStringView text)
{
    QString &to = m_keep ? m_kept : m_buffer;
    to += text;
    to += QLatin1StringView("\r\n");
    if (to.size() - m_flushed >= ChunkChars)
        flush();
}

void ResultWriter::flush()
{
    QString &from = m_keep ? m_kept : m_buffer;
    const qsizetype length = from.size() - m_flushed;
    if (length == 0)
        return;
    m_bytes.resize(0);
    const bool same = pageAnsiEncoder().encode(QStringView(from).sliced(m_flushed, length), m_bytes);
    m_file.write(m_bytes);
    if (m_keep) {
        // The kept text is what the file reads back as.
        if (!same)
            m_kept.replace(m_flushed, length, decodeAnsi(m_bytes));
        m_flushed = m_kept.size();
    } else {
        m_buffer.resize(0);
    }
}

Failure ResultWriter::finish()
{
    flush();
    return m_file.commit();
}

void ResultWriter::showIn(ViewModel &view)
{
    if (!m_kept.isEmpty())
        view.setText(withCrLf(std::exchange(m_kept, QString())));
    m_flushed = 0;
}

Failure writeResultLines(const QString &name, const QStringList &lines)
{
    ResultWriter out(name);
    for (const QString &l : lines)
        out.line(l);
    return out.finish();
}

Failure writeAndShow(const QString &name, const QStringList &lines, ViewModel &view)
{
    ResultWriter out(name, true);
    qsizetype chars = 0;
    for (const QString &l : lines)
        chars += l.size() + 2;
    out.reserveKept(chars);
    for (const QString &l : lines)
        out.line(l);
    if (Failure f = out.finish())
        return f;
    out.showIn(view);
    return std::nullopt;
}

Failure listResultLines(ProgramState &st, const QString &name, const QStringList &lines)
{
    if (st.printboo)
        return writeAndShow(name, lines, st.ui.resultView);
    if (Failure f = writeResultLines(name, {}))
        return f;
    QString shown = st.ui.resultView.text();
    for (const QString &l : lines)
        shown += l + QStringLiteral("\r\n");
    st.ui.resultView.setText(shown);
    return std::nullopt;
}

const QStringList &compareFiles()
{
    static const QStringList names = {QStringLiteral("between.txt"),     QStringLiteral("between1.txt"),
                                      QStringLiteral("between3.txt"),    QStringLiteral("between5.txt"),
                                      QStringLiteral("betweenping.txt"), QStringLiteral("betweenping1.txt")};
    return names;
}

Failure resetCompareFiles()
{
    for (const QString &name : compareFiles())
        if (Failure f = resetResultFile(name))
            return f;
    return std::nullopt;
}

bool reportFailure(Dialogs &dialogs, const Failure &failure)
{
    if (!failure)
        return false;
    dialogs.message(*failure, OkOnly, QStringLiteral("Tovaq"));
    return true;
}

} // namespace tovaq
