#pragma once

#include <QString>

#include <array>

// Finding a short text in a long one, fast enough for a whole book: the units
// that may begin an occurrence are picked out eight at a time by comparing
// the first and the last unit of the needle at once, and only those are
// compared whole.
namespace tovaq {

// How the long text's units are compared with the needle's.
enum class Compare {
    CaseKept,
    // Each unit of the long text lower-cased on its own (as lcase does) against
    // the needle as given, so the long text need not be lower-cased first.
    LowerCased,
};

// Finds a needle, overlapping occurrences included; an empty needle is never found.
class Finder {
public:
    Finder(const QString &needle, Compare compare);
    // The first occurrence starting at or after from; -1 when none.
    qsizetype next(QStringView hay, qsizetype from) const;
    // The last occurrence starting within from to to (both included); -1 when none.
    qsizetype last(QStringView hay, qsizetype from, qsizetype to) const;

    // The units that one unit of the needle matches, when there are at most this many.
    static constexpr int MaxVariants = 4;
    struct Variants {
        std::array<char16_t, MaxVariants> units{};
        int count = 0;
    };

private:
    bool matchesAt(const char16_t *hay, qsizetype p) const;
    // False when the unit matches more than MaxVariants units.
    static bool variantsOf(char16_t unit, Compare compare, Variants &out);

    QString m_needle;
    const char16_t *m_lower = nullptr; // the lower-case table when the case is not kept
    bool m_fast = false;               // both ends have few enough variants for the block test
    bool m_never = false;              // no unit matches one of the ends
    Variants m_first, m_last;
};

// The first position from `from` on holding unit a or unit b; -1 when none.
qsizetype indexOfEither(QStringView text, qsizetype from, char16_t a, char16_t b);
// The positions holding unit a or unit b, in order, written to `to`: at most
// `most` of them. Returns how many were written.
qsizetype positionsOfEither(QStringView text, char16_t a, char16_t b, qsizetype *to, qsizetype most);
// The last position within from..to - 1 holding unit a or unit b; -1 when none.
qsizetype lastIndexOfEither(QStringView text, qsizetype from, qsizetype to, char16_t a, char16_t b);

} // namespace tovaq
