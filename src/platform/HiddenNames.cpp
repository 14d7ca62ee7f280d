#include "platform/HiddenNames.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace tovaq {

namespace {

constexpr qsizetype TokenLength = 10;
const QString KeptPrefix = StagingPrefix + QStringLiteral("kept.");
const QString KeptMark = QStringLiteral("原来的内容");
constexpr char TokenLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// What a file system that does not say takes.
constexpr qsizetype UsualLongest = 255;

bool isTokenLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// Whether `name` has a token at `at`, followed by its end or by `next`.
bool tokenAt(QStringView name, qsizetype at, QChar next = u'.')
{
    if (name.size() < at + TokenLength)
        return false;
    const QStringView token = name.sliced(at, TokenLength);
    return std::all_of(token.begin(), token.end(), isTokenLetter) &&
           (name.size() == at + TokenLength || name[at + TokenLength] == next);
}

qsizetype bytesOf(QStringView text) { return text.toUtf8().size(); }

// The longest start of `text`, in whole characters, of at most `room` bytes.
QString startOf(QStringView text, qsizetype room)
{
    qsizetype kept = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype step = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const qsizetype size = bytesOf(text.sliced(at, step));
        if (size > room)
            break;
        room -= size;
        at += step;
        kept = at;
    }
    return text.first(kept).toString();
}

// A name parted where something of `room` bytes goes into it: before its
// extension (its last dot, not a leading one), or at its end where the
// extension leaves no room; the head cut so that the whole takes at most
// `longest` bytes. Nothing when even that does not fit.
struct Parted {
    QString head, tail;
};
std::optional<Parted> parted(const QString &name, qsizetype room, qsizetype longest)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype at = dot > 0 ? dot : name.size();
    const QString extension = name.mid(at);
    if (room + bytesOf(extension) <= longest)
        return Parted{startOf(QStringView(name).first(at), longest - room - bytesOf(extension)), extension};
    if (room <= longest)
        return Parted{startOf(name, longest - room), QString()};
    return std::nullopt;
}

struct KeptParts {
    QString mark; // empty when the name is held whole
    QString file;
};

std::optional<KeptParts> keptParts(const QString &name)
{
    if (!name.startsWith(KeptPrefix))
        return std::nullopt;
    const qsizetype token = KeptPrefix.size();
    KeptParts parts;
    qsizetype fileAt = token + TokenLength + 1;
    if (tokenAt(name, token, u'-') && tokenAt(name, token + TokenLength + 1)) {
        parts.mark = name.sliced(token + TokenLength + 1, TokenLength);
        fileAt += TokenLength + 1;
    } else if (!tokenAt(name, token)) {
        return std::nullopt;
    }
    parts.file = name.mid(fileAt);
    if (parts.file.isEmpty() || parts.file == u"." || parts.file == u"..")
        return std::nullopt;
    return parts;
}

} // namespace

// Drawn from the system's generator in one call, so a watcher who saw
// earlier tokens cannot work out the next.
QString randomToken()
{
    quint32 drawn[TokenLength];
    QRandomGenerator::system()->fillRange(drawn);
    QString token;
    for (const quint32 value : drawn)
        token += QLatin1Char(TokenLetters[value % 36]);
    return token;
}

qsizetype longestName(int folder)
{
    const long most = ::fpathconf(folder, _PC_NAME_MAX);
    return most > 0 ? qsizetype(most) : UsualLongest;
}

bool isStagingFileName(const QString &name)
{
    if (!name.startsWith(StagingPrefix) || !tokenAt(name, StagingPrefix.size()))
        return false;
    const QStringView tail = QStringView(name).sliced(StagingPrefix.size() + TokenLength);
    return tail.isEmpty() || (tail.size() > 1 && std::all_of(tail.begin() + 1, tail.end(), isTokenLetter));
}

bool isKeptFileName(const QString &name) { return keptParts(name).has_value(); }

bool isStagingName(const QString &name) { return isStagingFileName(name) || isKeptFileName(name); }

bool keptUnderMark(const QString &name, qsizetype longest)
{
    return KeptPrefix.size() + TokenLength + 1 + bytesOf(name) > longest;
}

QString keptFileName(const QString &name, qsizetype longest)
{
    const QString token = randomToken();
    if (!keptUnderMark(name, longest))
        return KeptPrefix + token + u'.' + name;
    const QString prefix = KeptPrefix + token + u'-' + nameMark(name) + u'.';
    const std::optional<Parted> cut = parted(name, 0, longest - bytesOf(prefix));
    const QString kept = cut ? prefix + cut->head + cut->tail : QString();
    return isKeptFileName(kept) ? kept : QString();
}

QString keptFor(const QString &keptName)
{
    const std::optional<KeptParts> parts = keptParts(keptName);
    return parts ? parts->file : QString();
}

QString keptMark(const QString &keptName)
{
    const std::optional<KeptParts> parts = keptParts(keptName);
    return parts ? parts->mark : QString();
}

QString nameMark(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    QString mark;
    for (qsizetype i = 0; i < TokenLength; ++i)
        mark += QLatin1Char(TokenLetters[quint8(digest[i]) % 36]);
    return mark;
}

QString visibleCopyName(const QString &name, int n, qsizetype longest)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'.')
        ++start;
    // The name is cut as for the widest mark, so every n gives it the same
    // start, and names that give one copy name give all the same ones.
    static const qsizetype widest = bytesOf(QStringLiteral("（%1 %2）").arg(KeptMark).arg(INT_MAX));
    const std::optional<Parted> cut = parted(name.mid(start), widest, longest);
    if (!cut)
        return QString();
    const QString mark = n == 1 ? KeptMark : QStringLiteral("%1 %2").arg(KeptMark).arg(n);
    return cut->head + u'（' + mark + u'）' + cut->tail;
}

} // namespace tovaq
