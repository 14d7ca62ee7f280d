#include "FuzzSupport.h"

#include "office/LibreOffice.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tovaq::fuzz {

std::uint8_t Input::byte() { return empty() ? 0 : static_cast<std::uint8_t>(m_bytes[m_at++]); }

QByteArray Input::piece(qsizetype maxBytes)
{
    const qsizetype start = m_at;
    qsizetype end = m_bytes.indexOf('\0', start);
    if (end < 0)
        end = m_bytes.size();
    end = std::min(end, start + maxBytes);
    m_at = std::min(end + 1, m_bytes.size());
    return QByteArray(m_bytes.constData() + start, std::max<qsizetype>(end - start, 0));
}

QString Input::text(qsizetype maxBytes) { return decodeAnsi(piece(maxBytes)); }

QByteArray Input::rest()
{
    const QByteArray out(m_bytes.constData() + std::min(m_at, m_bytes.size()),
                         std::max<qsizetype>(m_bytes.size() - m_at, 0));
    m_at = m_bytes.size();
    return out;
}

int FuzzDialogs::message(const QString &, int, const QString &)
{
    static const int answers[] = {AnswerOk, AnswerCancel, AnswerYes, AnswerNo};
    return m_input.empty() ? AnswerCancel : answers[m_input.number(4)];
}

QString FuzzDialogs::input(const QString &, const QString &, const QString &) { return m_input.text(64); }

QString FuzzDialogs::openFile(const QString &, const QString &, const QString &) { return openPath; }

QString FuzzDialogs::saveFile(const QString &, const QString &, const QString &) { return savePath; }

namespace {

// The folders of a run inside its temporary folder, each set in the
// environment variable the program reads it from. The cache takes the
// LibreOffice profile and converted templates off the user's own cache. The
// programs folder, the whole PATH, stays empty: the program finds no
// LibreOffice there and refuses a legacy file as where it is not installed,
// so no run of an input waits on the office suite.
constexpr struct {
    const char *folder;
    const char *variable;
} RunFolders[] = {{"home", "TOVAQ_HOME"},
                  {"drives", "TOVAQ_DRIVES"},
                  {"print", "TOVAQ_PRINT_DIR"},
                  {"cache", "XDG_CACHE_HOME"},
                  {"programs", "PATH"}};

} // namespace

const QString &programHome()
{
    static QTemporaryDir folder;
    static const QString home = [] {
        for (const auto &[name, variable] : RunFolders) {
            const QString path = folder.path() + u'/' + QString::fromLatin1(name);
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
        FUZZ_CHECK(libreOfficeProgram().isEmpty());
        return folder.path() + QStringLiteral("/home");
    }();
    return home;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tovaq::fuzz
