#pragma once

#include "platform/TextFiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The repair rule table `partrules`: the firm's product data (model patterns,
// part numbers, fee patterns) kept in a text file of the program folder and
// read when a run starts. Rule rows are kept once; each list of the table is
// a layout over them (an ordered tree of families, keyword blocks, fee checks
// and rules), so lists that share rows name them instead of copying them.
namespace tovaq {

// What a fee write sets in a repair row: column 9 (the record fee), column 10
// (the first fee) and column 11 (the second fee).
struct FeeWrite {
    enum RecordFee {
        Keep,           // column 9 is not written
        FromRecord,     // the taken record's fee text
        ZeroWhereEmpty, // 0, only where column 9 holds nothing
    };
    QString name;
    RecordFee recordFee = Keep;
    std::optional<int> firstFee;
    std::optional<int> secondFee;
};

// One rule row: up to two model patterns, an optional keyword, the part
// number and the quantity it gives.
struct RuleRow {
    QString id;
    QStringList patterns;
    QString keyword; // empty: the rule has no keyword test
    QString part;    // eight decimal digits
    int quantity = 1;
    int line = 0; // where the row stands in the file
};

struct RuleEntry {
    enum Kind {
        Rule,     // `row` with an optional fee write after it
        Family,   // `test` is the guard pattern; fee write on entry; `members`
        Block,    // `test` is the keyword; `members` are model-only rules
        FeeCheck, // `test` is the model pattern; makes its fee write
    };
    Kind kind = Rule;
    int row = -1; // Rule: index into PartRules::rows
    QString name; // Family: its name
    QString test; // Family, Block, FeeCheck
    int fee = -1; // index into PartRules::fees; -1 for none
    int line = 0;
    std::vector<RuleEntry> members;

    RuleEntry() = default;
    RuleEntry(Kind kind, int row, QString name, QString test, int fee, int line)
        : kind(kind), row(row), name(std::move(name)), test(std::move(test)), fee(fee), line(line)
    {
    }
    RuleEntry(const RuleEntry &) = default;
    RuleEntry(RuleEntry &&) noexcept = default;
    RuleEntry &operator=(const RuleEntry &) = default;
    RuleEntry &operator=(RuleEntry &&) noexcept = default;
    // Frees the members level by level, so however deep a tree is, freeing
    // it never recurses through it.
    ~RuleEntry();
};

// How deep families and keyword blocks may nest in a table.
constexpr int MaxRuleNesting = 64;

struct RuleList {
    QString name;
    std::vector<RuleEntry> entries;
};

// A model fee rule of the row-end step: one of its patterns in the model text
// makes its fee write.
struct ModelFeeRule {
    QStringList patterns;
    int fee = -1;
};

struct PartRules {
    std::vector<RuleRow> rows;
    std::vector<FeeWrite> fees;
    std::vector<RuleList> lists;
    std::vector<ModelFeeRule> modelFees;

    // The list of that name; nullptr when the table has none.
    const RuleList *list(const QString &name) const;
};

struct PartRulesRead {
    PartRules rules;
    Failure error; // names the file and the line
};

// The names of the lists that the repair-order run walks.
inline constexpr QStringView AppendChain = u"append";
inline constexpr QStringView FirstRecordChain = u"first";
// The names of the earlier form's lists: for a row below a filled row, and for
// a row written in place.
inline constexpr QStringView InsertList = u"insert";
inline constexpr QStringView InPlaceList = u"inplace";

// The table's file in the program folder.
QString partRulesPath();
// Reads and checks a table that must hold the named lists; a table that
// cannot be read or breaks the structure gives a message naming the file and
// the line, and no rules.
PartRulesRead readPartRules(const QString &path, const QStringList &lists);
// The same over a table's text; `file` names it in messages.
PartRulesRead parsePartRules(const QString &text, const QString &file, const QStringList &lists);

} // namespace tovaq
