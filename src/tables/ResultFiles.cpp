#include "tables/ResultFiles.h"

#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Memory.h"
#include "platform/Parallel.h"
#include "platform/Paths.h"
#include "platform/TextRoom.h"
#include "state/ProgramState.h"
#include "state/ViewModel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace tovaq {

namespace {

// Characters a thread encodes at a time: small enough to keep every thread
// busy, large enough that the writes are few.
constexpr qsizetype PartChars = 1 << 20;

// Where the listing is cut into parts: after a line feed about every
// PartChars characters, so no character is cut in two.
std::vector<qsizetype> partStarts(QStringView listing)
{
    std::vector<qsizetype> starts{0};
    while (starts.back() + PartChars < listing.size()) {
        const qsizetype lf = listing.indexOf(u'\n', starts.back() + PartChars - 1);
        if (lf < 0 || lf + 1 >= listing.size())
            break;
        starts.push_back(lf + 1);
    }
    starts.push_back(listing.size());
    return starts;
}

// Hands a turn from part to part, so the parts encoded side by side are
// written in order.
class Turns {
public:
    void waitFor(qsizetype part)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_turn == part; });
    }
    void pass()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            ++m_turn;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    qsizetype m_turn = 0;
};

// Passes the turn on however the write ends, so no other part waits forever.
class PassOn {
public:
    explicit PassOn(Turns &turns) : m_turns(turns) {}
    ~PassOn() { m_turns.pass(); }
    PassOn(const PassOn &) = delete;
    PassOn &operator=(const PassOn &) = delete;

private:
    Turns &m_turns;
};

} // namespace

Failure resetResultFile(const QString &name)
{
    return writeBytes(programFile(name), QByteArrayLiteral("\r\r\n"), FileSync::Unsynced);
}

QString buildListing(const std::vector<qsizetype> &lengths,
                     const std::function<void(qsizetype, QChar *)> &writeLine, qsizetype spare)
{
    const qsizetype rows = static_cast<qsizetype>(lengths.size());
    std::vector<qsizetype> starts(static_cast<size_t>(rows) + 1);
    for (qsizetype r = 0; r < rows; ++r)
        starts[static_cast<size_t>(r) + 1] =
            starts[static_cast<size_t>(r)] + lengths[static_cast<size_t>(r)] + 2;
    QString listing;
    // Shown in a view, the listing keeps the room a view's text keeps to grow.
    listing.reserve(textCapacity(starts.back()) + spare);
    releaseFreedMemoryBeside(static_cast<std::size_t>(listing.capacity()) * sizeof(QChar));
    listing.resize(starts.back());
    QChar *to = listing.data();
    preferLargePages(to, static_cast<std::size_t>(listing.size()) * sizeof(QChar));
    forEachRange(rows, 2048, [&](qsizetype begin, qsizetype end) {
        for (qsizetype r = begin; r < end; ++r) {
            QChar *line = to + starts[static_cast<size_t>(r)];
            writeLine(r, line);
            line[lengths[static_cast<size_t>(r)]] = u'\r';
            line[lengths[static_cast<size_t>(r)] + 1] = u'\n';
        }
    });
    return listing;
}

QString listingOf(const QStringList &lines)
{
    std::vector<qsizetype> lengths(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        lengths[static_cast<size_t>(i)] = lines[i].size();
    return buildListing(lengths,
                        [&](qsizetype i, QChar *to) { std::copy(lines[i].cbegin(), lines[i].cend(), to); });
}

Failure writeListing(const QString &name, QString &listing)
{
    AtomicFile file(programFile(name), FileSync::Unsynced);
    const std::vector<qsizetype> starts = partStarts(listing);
    const qsizetype parts = static_cast<qsizetype>(starts.size()) - 1;
    // What the file reads back as: a part whose bytes read back differently
    // (characters the code page lacks became "?") is replaced in place where
    // its length stayed, and kept apart only where it changed (a surrogate
    // pair became one "?").
    QChar *const text = listing.data();
    std::vector<std::optional<QString>> readBack(static_cast<size_t>(parts));
    std::atomic<bool> loneLineFeed{false};
    Turns turns;
    forEachPart(parts, [&](qsizetype part) {
        const qsizetype from = starts[static_cast<size_t>(part)], to = starts[static_cast<size_t>(part) + 1];
        QByteArray bytes;
        std::exception_ptr failure;
        try {
            bytes.reserve(2 * (to - from));
            if (!pageAnsiEncoder().encode(QStringView(text + from, to - from), bytes)) {
                QString back = decodeAnsi(bytes);
                if (back.size() == to - from) {
                    // Only what changed is written: line ends never do, so
                    // the next part may read this part's last line feed.
                    for (qsizetype i = 0; i < back.size(); ++i)
                        if (text[from + i] != back[i])
                            text[from + i] = back[i];
                } else
                    readBack[static_cast<size_t>(part)] = std::move(back);
            }
            if (hasLoneLineFeed(listing, from, to))
                loneLineFeed = true;
        } catch (...) {
            failure = std::current_exception();
        }
        turns.waitFor(part);
        {
            const PassOn passOn(turns);
            if (!failure)
                file.write(bytes);
        }
        if (failure)
            std::rethrow_exception(failure);
    });
    if (Failure f = file.commit())
        return f;
    if (std::any_of(readBack.cbegin(), readBack.cend(), [](const auto &r) { return r.has_value(); })) {
        qsizetype size = 0;
        for (qsizetype part = 0; part < parts; ++part) {
            const auto &r = readBack[static_cast<size_t>(part)];
            size += r ? r->size() : starts[static_cast<size_t>(part) + 1] - starts[static_cast<size_t>(part)];
        }
        QString joined;
        joined.reserve(textCapacity(size));
        for (qsizetype part = 0; part < parts; ++part) {
            auto &r = readBack[static_cast<size_t>(part)];
            const qsizetype from = starts[static_cast<size_t>(part)],
                            to = starts[static_cast<size_t>(part) + 1];
            joined += r ? QStringView(*r) : QStringView(listing).sliced(from, to - from);
            r.reset();
        }
        listing = std::move(joined);
    }
    if (loneLineFeed)
        listing = withCrLf(listing);
    return std::nullopt;
}

Failure writeAndShowListing(const QString &name, QString listing, ViewModel &view)
{
    if (Failure f = writeListing(name, listing))
        return f;
    if (!listing.isEmpty())
        view.setText(std::move(listing));
    return std::nullopt;
}

Failure writeResultLines(const QString &name, const QStringList &lines)
{
    QString listing = listingOf(lines);
    return writeListing(name, listing);
}

Failure writeAndShow(const QString &name, const QStringList &lines, ViewModel &view)
{
    return writeAndShowListing(name, listingOf(lines), view);
}

Failure listResultLines(ProgramState &st, const QString &name, const QStringList &lines)
{
    if (st.printboo)
        return writeAndShow(name, lines, st.ui.resultView);
    if (Failure f = writeResultLines(name, {}))
        return f;
    st.ui.resultView.appendText(listingOf(lines));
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
