#include "platform/writer/HiddenNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace tovaq {

namespace {

constexpr qsizetype TokenLength = 10;
const QByteArray Prefix(StagingPrefix.data(), StagingPrefix.size());
const QByteArray KeptPrefix = Prefix + "kept.";
const QByteArray KeptMark = QStringLiteral("原来的内容").toUtf8();
constexpr char TokenLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// What a file system that does not say takes.
constexpr qsizetype UsualLongest = 255;
// The most bytes that follow the first of one character in UTF-8.
constexpr int MostFollowing = 3;

bool isTokenLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whether `name` has a token at `at`, followed by its end or by `next`.
bool tokenAt(QByteArrayView name, qsizetype at, char next = '.')
{
    if (name.size() < at + TokenLength)
        return false;
    const QByteArrayView token = name.sliced(at, TokenLength);
    return std::all_of(token.begin(), token.end(), isTokenLetter) &&
           (name.size() == at + TokenLength || name[at + TokenLength] == next);
}

bool follows(char byte) { return (uchar(byte) & 0xC0) == 0x80; }

// The longest start of `name` of at most `room` bytes that cuts no
// character of it in two, where its bytes are UTF-8.
QByteArray startOf(QByteArrayView name, qsizetype room)
{
    qsizetype cut = std::min(room, name.size());
    for (int back = 0; back < MostFollowing && cut > 0 && cut < name.size() && follows(name[cut]); ++back)
        --cut;
    if (cut < name.size() && follows(name[cut]))
        cut = std::min(room, name.size());
    return name.first(cut).toByteArray();
}

// A name parted where something of `room` bytes goes into it: before its
// extension (its last dot, not a leading one), or at its end where the
// extension leaves no room; the head cut so that the whole takes at most
// `longest` bytes. Nothing when even that does not fit.
struct Parted {
    QByteArray head, tail;
};
std::optional<Parted> parted(const QByteArray &name, qsizetype room, qsizetype longest)
{
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype at = dot > 0 ? dot : name.size();
    const QByteArray extension = name.mid(at);
    if (room + extension.size() <= longest)
        return Parted{startOf(QByteArrayView(name).first(at), longest - room - extension.size()), extension};
    if (room <= longest)
        return Parted{startOf(name, longest - room), QByteArray()};
    return std::nullopt;
}

struct KeptParts {
    QByteArray mark; // empty when the name is held whole
    QByteArray file;
};

std::optional<KeptParts> keptParts(const QByteArray &name)
{
    if (!name.startsWith(KeptPrefix))
        return std::nullopt;
    const qsizetype token = KeptPrefix.size();
    KeptParts parts;
    qsizetype fileAt = token + TokenLength + 1;
    if (tokenAt(name, token, '-') && tokenAt(name, token + TokenLength + 1)) {
        parts.mark = name.sliced(token + TokenLength + 1, TokenLength);
        fileAt += TokenLength + 1;
    } else if (!tokenAt(name, token)) {
        return std::nullopt;
    }
    parts.file = name.mid(fileAt);
    if (parts.file.isEmpty() || parts.file == "." || parts.file == "..")
        return std::nullopt;
    return parts;
}

} // namespace

// Drawn from the system's generator in one call, so a watcher who saw
// earlier tokens cannot work out the next.
QByteArray randomToken()
{
    quint32 drawn[TokenLength];
    QRandomGenerator::system()->fillRange(drawn);
    QByteArray token;
    for (const quint32 value : drawn)
        token += TokenLetters[value % 36];
    return token;
}

QByteArray newStagingName(const QByteArray &extension)
{
    return extension.isEmpty() ? Prefix + randomToken() : Prefix + randomToken() + '.' + extension;
}

qsizetype longestName(int folder)
{
    const long most = ::fpathconf(folder, _PC_NAME_MAX);
    return most > 0 ? qsizetype(most) : UsualLongest;
}

bool isStagingFileName(const QByteArray &name)
{
    if (!name.startsWith(Prefix) || !tokenAt(name, Prefix.size()))
        return false;
    const QByteArrayView tail = QByteArrayView(name).sliced(Prefix.size() + TokenLength);
    return tail.isEmpty() || (tail.size() > 1 && std::all_of(tail.begin() + 1, tail.end(), isTokenLetter));
}

bool isKeptFileName(const QByteArray &name) { return keptParts(name).has_value(); }

bool isStagingName(const QByteArray &name) { return isStagingFileName(name) || isKeptFileName(name); }

bool isStagingName(const QString &name) { return isStagingName(QFile::encodeName(name)); }

bool keptUnderMark(const QByteArray &name, qsizetype longest)
{
    return KeptPrefix.size() + TokenLength + 1 + name.size() > longest;
}

QByteArray keptFileName(const QByteArray &name, qsizetype longest)
{
    const QByteArray token = randomToken();
    if (!keptUnderMark(name, longest))
        return KeptPrefix + token + '.' + name;
    const QByteArray prefix = KeptPrefix + token + '-' + nameMark(name) + '.';
    const std::optional<Parted> cut = parted(name, 0, longest - prefix.size());
    const QByteArray kept = cut ? prefix + cut->head + cut->tail : QByteArray();
    return isKeptFileName(kept) ? kept : QByteArray();
}

QByteArray keptFor(const QByteArray &keptName)
{
    const std::optional<KeptParts> parts = keptParts(keptName);
    return parts ? parts->file : QByteArray();
}

QByteArray keptMark(const QByteArray &keptName)
{
    const std::optional<KeptParts> parts = keptParts(keptName);
    return parts ? parts->mark : QByteArray();
}

QByteArray nameMark(const QByteArray &name)
{
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256);
    QByteArray mark;
    for (qsizetype i = 0; i < TokenLength; ++i)
        mark += TokenLetters[quint8(digest[i]) % 36];
    return mark;
}

QByteArray visibleCopyName(const QByteArray &name, int n, qsizetype longest)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == '.')
        ++start;
    const QByteArray open = QStringLiteral("（").toUtf8(), close = QStringLiteral("）").toUtf8();
    // The name is cut as for the widest mark, so every n gives it the same
    // start, and names that give one copy name give all the same ones.
    static const qsizetype widest = open.size() + KeptMark.size() + 1 + QByteArray::number(INT_MAX).size() +
                                    close.size();
    const std::optional<Parted> cut = parted(name.mid(start), widest, longest);
    if (!cut)
        return QByteArray();
    const QByteArray mark = n == 1 ? KeptMark : KeptMark + ' ' + QByteArray::number(n);
    return cut->head + open + mark + close + cut->tail;
}

} // namespace tovaq
