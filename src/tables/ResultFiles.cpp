#include "tables/ResultFiles.h"

#include "state/ProgramState.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringDecoder>

namespace tovaq {

namespace {

constexpr qsizetype ChunkChars = 1 << 20;

QString writeFailure(const QString &path) { return QStringLiteral("无法写入文件：%1").arg(path); }

} // namespace

Failure resetResultFile(const QString &name)
{
    return writeBytes(programFile(name), QByteArrayLiteral("\r\r\n"));
}

ResultWriter::ResultWriter(const QString &name)
    : m_name(programFile(name)), m_file(m_name), m_encoder(codePageName().constData())
{
    if (!m_encoder.isValid())
        m_encoder = QStringEncoder(QStringConverter::Latin1);
    m_failed = !m_file.open(QIODevice::WriteOnly);
    m_buffer.reserve(ChunkChars + 4096);
}

void ResultWriter::line(QStringView text)
{
    m_buffer += text;
    m_buffer += QLatin1StringView("\r\n");
    if (m_buffer.size() >= ChunkChars)
        flush();
}

void ResultWriter::flush()
{
    if (!m_failed && !m_buffer.isEmpty()) {
        const QByteArray bytes = m_encoder.encode(m_buffer);
        m_failed = m_file.write(bytes) != bytes.size();
    }
    m_buffer.resize(0);
}

Failure ResultWriter::finish()
{
    flush();
    if (m_failed || !m_file.commit())
        return writeFailure(m_name);
    return std::nullopt;
}

Failure writeResultLines(const QString &name, const QStringList &lines)
{
    ResultWriter out(name);
    for (const QString &l : lines)
        out.line(l);
    return out.finish();
}

Failure readBack(const QString &name, ViewModel &view)
{
    const QString path = programFile(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件：%1").arg(path);
    // Decoded chunk by chunk into a text sized once, so a large listing is
    // never held twice (as bytes and as text) at the same time.
    QStringDecoder decoder(codePageName().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QString text;
    text.reserve(file.size());
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(4 * ChunkChars);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return QStringLiteral("无法读取文件：%1").arg(path);
        text += decoder.decode(chunk);
    }
    text += decoder.decode(QByteArray());
    if (text.isEmpty())
        return std::nullopt;
    text.squeeze();
    view.setText(withCrLf(text));
    return std::nullopt;
}

Failure writeAndReadBack(const QString &name, const QStringList &lines, ViewModel &view)
{
    if (Failure f = writeResultLines(name, lines))
        return f;
    return readBack(name, view);
}

Failure listResultLines(ProgramState &st, const QString &name, const QStringList &lines)
{
    if (st.printboo)
        return writeAndReadBack(name, lines, st.ui.resultView);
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
