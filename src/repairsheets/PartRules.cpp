/*
 * Reads the part rule table from text into PartRules, checking it line by line and stopping at the
 * first fault. Each line is split into tokens, and its first word picks a Reader step that adds a
 * rule row, a fee write, a model fee rule or a list entry. Families and keyword blocks wait on a
 * stack until their end line, then join the entry that encloses them. Rows and fees are found by
 * name through maps filled as they are read, so each must stand above any line naming it. A failed
 * read returns empty rules and one message naming the file and the line.
 */
#include "repairsheets/PartRules.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

#include <QFile>

#include <QRegularExpression>

#include <map>

namespace tovaq {

namespace {

// One word of a table line; quoted tells an unquoted "-", which means none, from a quoted "-",
// which is kept as text.
struct Token {
    QString text;
    bool quoted = false;
    bool isNone() const { return !quoted && text == u"-"; }
};

// Splits a line at blanks and tabs; a token in double quotes keeps its blanks.
std::optional<std::vector<Token>> tokens(const QString &line)
{
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == u' ' || line[i] == u'\t') {
            ++i;
        } else if (line[i] == u'"') {
            // A quoted token runs to the next double quote with no escape, so it can't hold a
            // quote, and an unclosed quote fails the whole line.
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0)
                return std::nullopt;
            // The quotes are dropped, so "" gives an empty quoted token, which the empty-text
            // checks of readRow and pattern then reject.
            out.push_back({line.mid(i + 1, close - i - 1), true});
            i = close + 1;
        } else {
            qsizetype j = i;
            while (j < line.size() && line[j] != u' ' && line[j] != u'\t')
                ++j;
            out.push_back({line.mid(i, j - i), false});
            i = j;
        }
    }
    return out;
}

// Holds the state of one parse: the first failure, the rules read so far, the name indexes of rows
// and fees, the list being filled and the stack of open families and blocks.
class Reader {
public:
    Reader(QString file, QStringList lists) : m_file(std::move(file)), m_required(std::move(lists)) {}

    // Any line break style splits the text, and lines count from 1. Reading stops at the first
    // failure, finish runs only after a clean pass, and any failure discards everything read.
    PartRulesRead read(const QString &text)
    {
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (qsizetype i = 0; i < lines.size() && !m_error; ++i) {
            m_line = static_cast<int>(i) + 1;
            readLine(lines[i]);
        }
        // The count includes the empty piece after a trailing line break, so a text of two lines
        // ending in a line break gives 3.
        if (!m_error)
            finish(static_cast<int>(lines.size()));
        if (m_error)
            return {PartRules{}, m_error};
        return {std::move(m_rules), std::nullopt};
    }

private:
    // Only the first message is kept, so later checks in a step that already failed can't replace
    // it. A nonzero line points the message at an opening line instead of the current one.
    void fail(const QString &why, int line = 0)
    {
        if (!m_error)
            m_error = QStringLiteral("规则表 %1 第 %2 行：%3").arg(m_file).arg(line ? line : m_line).arg(why);
    }

    void readLine(const QString &line)
    {
        const QString bare = line.trimmed();
        if (bare.isEmpty() || bare.startsWith(u'#'))
            return;
        // Blank and comment lines returned above, so the token list has at least one token and
        // front() is valid.
        const std::optional<std::vector<Token>> t = tokens(line);
        if (!t)
            return fail(QStringLiteral("引号没有闭合。"));
        const QString word = t->front().text;
        const std::vector<Token> args(t->begin() + 1, t->end());
        using Step = void (Reader::*)(const std::vector<Token> &);
        // Each first word maps to a member step that gets the remaining tokens. The map is built
        // once and shared by every Reader, and a first word not in it fails the line.
        static const std::map<QString, Step> steps{{QStringLiteral("row"), &Reader::readRow},
                                                   {QStringLiteral("fee"), &Reader::readFee},
                                                   {QStringLiteral("modelfee"), &Reader::readModelFee},
                                                   {QStringLiteral("list"), &Reader::readList},
                                                   {QStringLiteral("family"), &Reader::readFamily},
                                                   {QStringLiteral("block"), &Reader::readBlock},
                                                   {QStringLiteral("check"), &Reader::readCheck},
                                                   {QStringLiteral("rule"), &Reader::readRule},
                                                   {QStringLiteral("end"), &Reader::readEnd}};
        const auto step = steps.find(word);
        if (step != steps.end())
            return (this->*step->second)(args);
        fail(QStringLiteral("不认识的条目“%1”。").arg(word));
    }

    // Copies a usable model pattern to out. An empty text or an unquoted "-" fails, so every
    // stored pattern has at least one character.
    bool pattern(const Token &t, QString *out)
    {
        if (t.text.isEmpty() || t.isNone()) {
            fail(QStringLiteral("型号样式不能为空。"));
            return false;
        }
        // Model texts are compared as written, or upper-cased: a pattern with
        // lower-case letters could never match the latter.
        if (t.text != t.text.toUpper()) {
            fail(QStringLiteral("型号样式“%1”不能有小写字母。").arg(t.text));
            return false;
        }
        *out = t.text;
        return true;
    }

    // row ID PATTERN... KEYWORD PART QUANTITY, with "-" for no keyword.
    void readRow(const std::vector<Token> &a)
    {
        // Four to six tokens: the id, zero to two patterns, then keyword, part and quantity,
        // counted from the end. For example, row R7 ABC - 01234567 2 has five: pattern ABC, no
        // keyword, part 01234567, quantity 2.
        if (a.size() < 4 || a.size() > 6)
            return fail(QStringLiteral("规则行应为：row 编号 [型号样式 [型号样式]] 关键词 零件号 数量。"));
        RuleRow row;
        row.id = a[0].text;
        row.line = m_line;
        if (m_rowIndex.count(row.id))
            return fail(QStringLiteral("规则行编号“%1”重复。").arg(row.id));
        // The bound i + 3 < size leaves the last three tokens out, so five tokens give one pattern
        // (i = 1) and six give two (i = 1, 2).
        for (size_t i = 1; i + 3 < a.size(); ++i) {
            QString p;
            if (!pattern(a[i], &p))
                return;
            row.patterns << p;
        }
        const Token &keyword = a[a.size() - 3];
        if (!keyword.isNone() && keyword.text.isEmpty())
            return fail(QStringLiteral("关键词不能为空，没有关键词时写 -。"));
        row.keyword = keyword.isNone() ? QString() : keyword.text;
        row.part = a[a.size() - 2].text;
        // Checked as text, so leading zeros stay; a seven-digit part such as 1234567 fails.
        static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
        if (!eightDigits.match(row.part).hasMatch())
            return fail(QStringLiteral("零件号“%1”不是8位数字。").arg(row.part));
        bool ok = false;
        // toInt sets ok false for non-digits and overflow, and zero or less fails, so the quantity
        // is at least 1.
        row.quantity = a.back().text.toInt(&ok);
        if (!ok || row.quantity < 1)
            return fail(QStringLiteral("数量“%1”不是正整数。").arg(a.back().text));
        // A row with neither test would hold for any model and fault text in the walk.
        if (row.patterns.isEmpty() && row.keyword.isEmpty())
            return fail(QStringLiteral("规则行既无型号样式也无关键词。"));
        // The index is the row's position in rows, which is what rule entries store in
        // RuleEntry::row.
        m_rowIndex[row.id] = static_cast<int>(m_rules.rows.size());
        m_rules.rows.push_back(row);
    }

    // An unquoted "-" gives nullopt, so that column is not written. A failure also gives nullopt,
    // so callers must check m_error.
    std::optional<int> feeAmount(const Token &t)
    {
        if (t.isNone())
            return std::nullopt;
        bool ok = false;
        const int v = t.text.toInt(&ok);
        if (!ok || v < 0) {
            fail(QStringLiteral("费用“%1”不是非负整数。").arg(t.text));
            return std::nullopt;
        }
        return v;
    }

    // fee NAME record|zero|- FIRST|- SECOND|-
    void readFee(const std::vector<Token> &a)
    {
        if (a.size() != 4)
            return fail(QStringLiteral("费用行应为：fee 名称 record|zero|- 费用1 费用2。"));
        FeeWrite fee;
        fee.name = a[0].text;
        if (m_feeIndex.count(fee.name))
            return fail(QStringLiteral("费用名称“%1”重复。").arg(fee.name));
        // A "-" leaves recordFee at Keep.
        if (a[1].text == u"record")
            fee.recordFee = FeeWrite::FromRecord;
        else if (a[1].text == u"zero")
            fee.recordFee = FeeWrite::ZeroWhereEmpty;
        else if (!a[1].isNone())
            return fail(QStringLiteral("第9列的写法“%1”应为 record、zero 或 -。").arg(a[1].text));
        fee.firstFee = feeAmount(a[2]);
        fee.secondFee = feeAmount(a[3]);
        // Either amount may have failed in feeAmount.
        if (m_error)
            return;
        m_feeIndex[fee.name] = static_cast<int>(m_rules.fees.size());
        m_rules.fees.push_back(fee);
    }

    // Looks only at fees read so far, so a fee line must come above every line naming it; an
    // unknown name gives -1 and a failure.
    int feeNamed(const QString &name)
    {
        const auto found = m_feeIndex.find(name);
        if (found == m_feeIndex.end()) {
            fail(QStringLiteral("未定义的费用“%1”。").arg(name));
            return -1;
        }
        return found->second;
    }

    // Reads an optional "fee NAME" at a[from]; -1 for none.
    int optionalFee(const std::vector<Token> &a, size_t from)
    {
        // Nothing after from gives -1, no fee. Otherwise exactly two tokens, the word fee and a
        // defined fee name, must follow, so rule R7 fee F1 extra fails.
        if (a.size() == from)
            return -1;
        if (a.size() != from + 2 || a[from].text != u"fee") {
            fail(QStringLiteral("条目末尾只能是 fee 名称。"));
            return -1;
        }
        return feeNamed(a[from + 1].text);
    }

    // modelfee FEE PATTERN [PATTERN]
    void readModelFee(const std::vector<Token> &a)
    {
        // One fee name and one or two patterns; the rule is kept only when the fee and every
        // pattern are valid.
        if (a.size() < 2 || a.size() > 3)
            return fail(QStringLiteral("型号费用行应为：modelfee 费用名称 型号样式 [型号样式]。"));
        ModelFeeRule rule;
        rule.fee = feeNamed(a[0].text);
        for (size_t i = 1; i < a.size() && !m_error; ++i) {
            QString p;
            if (pattern(a[i], &p))
                rule.patterns << p;
        }
        if (!m_error)
            m_rules.modelFees.push_back(rule);
    }

    // Moves the list being filled into lists. It runs when the next list starts and at the end of
    // the text, so the last list is only stored by finish.
    void closeList()
    {
        if (m_list)
            m_rules.lists.push_back(std::move(*m_list));
        m_list.reset();
    }

    void readList(const std::vector<Token> &a)
    {
        if (a.size() != 1)
            return fail(QStringLiteral("列表行应为：list 名称。"));
        // A list can't start while a family or block is open; the message points at the innermost
        // opening line.
        if (!m_open.empty())
            return fail(QStringLiteral("上一个族还没有 end。"), m_open.back().line);
        closeList();
        // closeList ran first, so the list just finished is among those compared.
        for (const RuleList &l : m_rules.lists)
            if (l.name == a[0].text)
                return fail(QStringLiteral("规则列表“%1”重复。").arg(a[0].text));
        m_list = RuleList{a[0].text, {}};
    }

    // Entries above the first list line fail here.
    bool inList()
    {
        if (!m_list)
            fail(QStringLiteral("条目不在任何 list 之内。"));
        return m_list.has_value();
    }
    // Both look only at the innermost open entry.
    bool inBlock() const { return !m_open.empty() && m_open.back().kind == RuleEntry::Block; }
    bool inFamily() const { return !m_open.empty() && m_open.back().kind == RuleEntry::Family; }

    // A finished entry goes to the end of the innermost open family or block, or to the top level
    // of the current list when none is open. A list is always open here: entries pass inList, and
    // families and blocks can only be opened inside a list.
    void add(RuleEntry entry)
    {
        if (m_open.empty())
            m_list->entries.push_back(std::move(entry));
        else
            m_open.back().members.push_back(std::move(entry));
    }

    // The stack is capped at MaxRuleNesting, so a table nests at most that deep and the walk's
    // recursion through families stays bounded.
    void open(RuleEntry entry)
    {
        if (m_open.size() >= static_cast<size_t>(MaxRuleNesting))
            return fail(QStringLiteral("族和关键词块最多嵌套 %1 层。").arg(MaxRuleNesting));
        m_open.push_back(std::move(entry));
    }

    // family NAME GUARD [fee FEE]
    void readFamily(const std::vector<Token> &a)
    {
        // A family may stand at a list's top level or inside another family, never in a block. It
        // waits on the open stack and is added, with its members, at its end line.
        if (!inList())
            return;
        if (inBlock())
            return fail(QStringLiteral("关键词块里只能有 rule。"));
        if (a.size() < 2)
            return fail(QStringLiteral("族行应为：family 名称 型号样式 [fee 费用名称]。"));
        RuleEntry family(RuleEntry::Family, -1, a[0].text, QString(), -1, m_line);
        if (!pattern(a[1], &family.test))
            return;
        family.fee = optionalFee(a, 2);
        if (!m_error)
            open(std::move(family));
    }

    // block KEYWORD
    void readBlock(const std::vector<Token> &a)
    {
        if (!inList())
            return;
        // Only directly inside a family. readFamily refuses blocks and readCheck needs a family,
        // so a block holds rule entries only, which the walk relies on.
        if (!inFamily())
            return fail(QStringLiteral("关键词块只能在族之内。"));
        if (a.size() != 1 || a[0].text.isEmpty())
            return fail(QStringLiteral("关键词块行应为：block 关键词。"));
        open(RuleEntry(RuleEntry::Block, -1, QString(), a[0].text, -1, m_line));
    }

    // check PATTERN fee FEE
    void readCheck(const std::vector<Token> &a)
    {
        if (!inList())
            return;
        if (!inFamily())
            return fail(QStringLiteral("费用检查只能在族之内。"));
        // With exactly three tokens, optionalFee needs the word fee and a defined name, so every
        // stored FeeCheck has a fee index.
        if (a.size() != 3)
            return fail(QStringLiteral("费用检查行应为：check 型号样式 fee 费用名称。"));
        RuleEntry check(RuleEntry::FeeCheck, -1, QString(), QString(), -1, m_line);
        if (!pattern(a[0], &check.test))
            return;
        check.fee = optionalFee(a, 1);
        if (!m_error)
            add(std::move(check));
    }

    // rule ID [fee FEE]
    void readRule(const std::vector<Token> &a)
    {
        if (!inList())
            return;
        if (a.empty())
            return fail(QStringLiteral("规则条目应为：rule 编号 [fee 费用名称]。"));
        // A row must be defined above the rule entry that names it.
        const auto found = m_rowIndex.find(a[0].text);
        if (found == m_rowIndex.end())
            return fail(QStringLiteral("未定义的规则行“%1”。").arg(a[0].text));
        const RuleRow &row = m_rules.rows[static_cast<size_t>(found->second)];
        RuleEntry rule(RuleEntry::Rule, found->second, QString(), QString(), -1, m_line);
        rule.fee = optionalFee(a, 1);
        if (m_error)
            return;
        // Inside a block a rule must be a bare one-pattern row with no fee: the walk tests only
        // the first pattern of block members and never makes their fee.
        if (inBlock() && (rule.fee >= 0 || row.patterns.size() != 1 || !row.keyword.isEmpty()))
            return fail(
                QStringLiteral("关键词块里的规则“%1”只能有一个型号样式，不能有关键词和费用。").arg(row.id));
        // Outside a block a row must carry a keyword; a row with only patterns may stand only
        // under a block's keyword.
        if (!inBlock() && row.keyword.isEmpty())
            return fail(QStringLiteral("没有关键词的规则“%1”只能在关键词块之内。").arg(row.id));
        add(std::move(rule));
    }

    // Closes the innermost open family or block and adds it to the entry now enclosing it, so
    // nesting is built from the inside out. An empty family is kept.
    void readEnd(const std::vector<Token> &a)
    {
        if (!a.empty())
            return fail(QStringLiteral("end 后面不能有别的内容。"));
        if (m_open.empty())
            return fail(QStringLiteral("多余的 end。"));
        RuleEntry done = std::move(m_open.back());
        m_open.pop_back();
        // An empty block fails at the line that opened it.
        if (done.kind == RuleEntry::Block && done.members.empty())
            return fail(QStringLiteral("关键词块里没有规则。"), done.line);
        add(std::move(done));
    }

    void finish(int lines)
    {
        // An entry still open at the end is reported at the innermost opening line.
        if (!m_open.empty())
            return fail(QStringLiteral("这个族或关键词块没有 end。"), m_open.back().line);
        closeList();
        // A missing required list is reported against the final line count.
        for (const QString &name : m_required)
            if (!m_rules.list(name))
                return fail(QStringLiteral("（文件末尾）缺少规则列表“%1”。").arg(name), lines);
    }

    QString m_file;
    QStringList m_required;
    // The number of the line being read; fail uses it, and rows and entries store it.
    int m_line = 0;
    Failure m_error;
    PartRules m_rules;
    // Row id to its index in m_rules.rows.
    std::map<QString, int> m_rowIndex;
    // Fee name to its index in m_rules.fees.
    std::map<QString, int> m_feeIndex;
    // The list being filled; empty before the first list line.
    std::optional<RuleList> m_list;
    std::vector<RuleEntry> m_open; // families and blocks not yet ended, innermost last
};

} // namespace

// Takes the tree apart with an explicit stack. Each popped entry hands its members to pending
// before it goes out of scope, so its own destructor meets empty members, and nesting depth never
// becomes call depth.
RuleEntry::~RuleEntry()
{
    std::vector<RuleEntry> pending = std::move(members);
    while (!pending.empty()) {
        RuleEntry last = std::move(pending.back());
        pending.pop_back();
        for (RuleEntry &member : last.members)
            pending.push_back(std::move(member));
        last.members.clear(); // moved from: nothing left under them
    }
}

// A linear search by name; the reader refuses duplicate names, so the first match is the only one.
const RuleList *PartRules::list(const QString &name) const
{
    for (const RuleList &l : lists)
        if (l.name == name)
            return &l;
    return nullptr;
}

QString partRulesPath() { return programFile(QStringLiteral("partrules.txt")); }

PartRulesRead parsePartRules(const QString &text, const QString &file, const QStringList &lists)
{
    // A new Reader for each call, so nothing carries from one parse to the next.
    return Reader(file, lists).read(text);
}

namespace {

// The table is written in the code page; a table saved as Unicode starts
// with a byte-order mark the code page would read as text.
std::optional<QString> unicodeMark(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as having no mark, and readTextFile below then reports it.
    const QByteArray start = file.open(QIODevice::ReadOnly) ? file.read(3) : QByteArray();
    if (start.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    return std::nullopt;
}

} // namespace

PartRulesRead readPartRules(const QString &path, const QStringList &lists)
{
    // Checked before reading, so a table saved as Unicode gets a message naming its encoding
    // instead of a parse fault caused by its mark.
    if (const std::optional<QString> unicode = unicodeMark(path))
        return {PartRules{},
                QStringLiteral("规则表 %1 不是按代码页 %2 保存的：它以 %3 的字节顺序标记开头。请把它另存为 %2 编码。")
                    .arg(path, QString::fromLatin1(codePageName()), *unicode)};
    const TextRead read = readTextFile(path);
    if (!read.ok())
        return {PartRules{}, QStringLiteral("规则表 %1 读不出来：%2").arg(path, *read.error)};
    return parsePartRules(read.text, path, lists);
}

} // namespace tovaq
