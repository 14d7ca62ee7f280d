#include "platform/HiddenNames.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tovaq {

namespace {

constexpr qsizetype TokenLength = 10;
const QString KeptPrefix = StagingPrefix + QStringLiteral("kept.");
const QString KeptMark = QStringLiteral("原来的内容");

bool isTokenLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// Whether `name` has a token at `at`, followed by its end or a dot.
bool tokenAt(QStringView name, qsizetype at)
{
    if (name.size() < at + TokenLength)
        return false;
    const QStringView token = name.sliced(at, TokenLength);
    return std::all_of(token.begin(), token.end(), isTokenLetter) &&
           (name.size() == at + TokenLength || name[at + TokenLength] == u'.');
}

} // namespace

QString randomToken()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (qsizetype i = 0; i < TokenLength; ++i)
        token += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return token;
}

bool isStagingFileName(const QString &name)
{
    if (!name.startsWith(StagingPrefix) || !tokenAt(name, StagingPrefix.size()))
        return false;
    const QStringView tail = QStringView(name).sliced(StagingPrefix.size() + TokenLength);
    return tail.isEmpty() || (tail.size() > 1 && std::all_of(tail.begin() + 1, tail.end(), isTokenLetter));
}

bool isKeptFileName(const QString &name)
{
    if (!name.startsWith(KeptPrefix) || !tokenAt(name, KeptPrefix.size()))
        return false;
    const QString file = keptFor(name);
    return !file.isEmpty() && file != u"." && file != u"..";
}

bool isStagingName(const QString &name) { return isStagingFileName(name) || isKeptFileName(name); }

QString keptFileName(const QString &name, const QString &token) { return KeptPrefix + token + u'.' + name; }

QString keptFor(const QString &keptName) { return keptName.mid(KeptPrefix.size() + TokenLength + 1); }

QString visibleCopyName(const QString &name, int n)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'.')
        ++start;
    const QString shown = name.mid(start);
    const qsizetype dot = shown.lastIndexOf(u'.');
    const qsizetype cut = dot > 0 ? dot : shown.size();
    const QString mark = n == 1 ? KeptMark : QStringLiteral("%1 %2").arg(KeptMark).arg(n);
    return shown.left(cut) + u'（' + mark + u'）' + shown.mid(cut);
}

} // namespace tovaq
