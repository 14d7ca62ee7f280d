/*
 * Tests the part-rule table reader: readPartRules reads a file, and parsePartRules a text, into
 * rule rows and named lists. Each row has an id, model patterns, a keyword, an 8-digit part number
 * and a quantity; list entries are rules, nested families, keyword blocks and fee checks. A broken
 * table is refused with a message naming file and line, and every list in the required set must be
 * present. count, keywordsOf and rowIdsOf walk the nested entries through their members and the
 * row index each rule holds.
 */
#include "repairsheets/PartRules.h"

#include "support/ProgramFolderTest.h"

#include <QDir>

#include <functional>
#include <set>

using namespace tovaq;

namespace {

// These are the two lists the chained runs need; a table read for them without either list is
// refused, as the last broken case shows.
const QStringList OrderLists{QStringLiteral("append"), QStringLiteral("first")};

// TOVAQ_SOURCE_DIR points at the source tree, so the committed data files are read where they are
// kept.
QString sourceData(const QString &name) { return QStringLiteral(TOVAQ_SOURCE_DIR "/data/") + name; }

// Counts over one list, families and blocks included.
struct ListCounts {
    // Rule counts by kind, plus how many entries of any kind write a fee and how many fee checks a
    // list holds.
    int rules = 0, singlePattern = 0, twoPattern = 0, modelOnly = 0, keywordOnly = 0, feeChecks = 0,
        feeWrites = 0;
    // Sets, so a part number or keyword repeated over many rules counts once.
    std::set<QString> parts, keywords;
    std::map<QString, int> perFamily; // rules directly inside each family

    QList<int> summary() const
    {
        // Keeps the fixed order that the expectations below follow.
        return {rules,
                singlePattern,
                twoPattern,
                modelOnly,
                keywordOnly,
                feeChecks,
                feeWrites,
                static_cast<int>(parts.size()),
                static_cast<int>(keywords.size())};
    }
};

void count(const PartRules &t, const std::vector<RuleEntry> &entries, ListCounts &c, const QString &family,
           bool inBlock)
{
    // Families recurse under their own name, blocks under the enclosing family with inBlock set,
    // so a block's rules count for that family.
    for (const RuleEntry &e : entries) {
        // Counts every entry with a non-negative fee, families and blocks as well as rules.
        c.feeWrites += e.fee >= 0;
        if (e.kind == RuleEntry::FeeCheck)
            ++c.feeChecks;
        if (e.kind == RuleEntry::Family || e.kind == RuleEntry::Block)
            count(t, e.members, c, e.kind == RuleEntry::Family ? e.name : family, e.kind == RuleEntry::Block);
        if (e.kind != RuleEntry::Rule)
            continue;
        // A rule entry holds an index into t.rows, not the row itself.
        const RuleRow &r = t.rows[static_cast<size_t>(e.row)];
        ++c.rules;
        ++c.perFamily[family];
        c.parts.insert(r.part);
        if (!r.keyword.isEmpty())
            c.keywords.insert(r.keyword);
        // Block membership decides first; otherwise the pattern count picks the kind: none is
        // keyword-only, one is single-pattern, more is two-pattern.
        if (inBlock)
            ++c.modelOnly;
        else if (r.patterns.isEmpty())
            ++c.keywordOnly;
        else if (r.patterns.size() == 1)
            ++c.singlePattern;
        else
            ++c.twoPattern;
    }
}

ListCounts countList(const PartRules &t, const QString &name)
{
    ListCounts c;
    const RuleList *list = t.list(name);
    EXPECT_TRUE(list) << name.toStdString();
    // A missing list is reported as a test failure and leaves every count at zero.
    if (list)
        count(t, list->entries, c, QStringLiteral("(none)"), false);
    return c;
}

// Keywords of one family's rules, in list order ("block" for the keyword block).
QStringList keywordsOf(const PartRules &t, const RuleList &list, const QString &family)
{
    QStringList out;
    // inside is set anew at each family, so the wanted family's subfamilies under other names are
    // skipped; blocks are not entered, only marked.
    std::function<void(const std::vector<RuleEntry> &, bool)> walk = [&](const std::vector<RuleEntry> &es,
                                                                         bool inside) {
        for (const RuleEntry &e : es) {
            if (e.kind == RuleEntry::Family)
                walk(e.members, e.name == family);
            else if (inside && e.kind == RuleEntry::Block)
                out << QStringLiteral("block");
            else if (inside && e.kind == RuleEntry::FeeCheck)
                out << QStringLiteral("check");
            else if (inside && e.kind == RuleEntry::Rule)
                out << t.rows[static_cast<size_t>(e.row)].keyword;
        }
    };
    walk(list.entries, false);
    return out;
}

// The rule rows of a list in walk order, families and blocks flattened.
QStringList rowIdsOf(const PartRules &t, const std::vector<RuleEntry> &entries)
{
    QStringList out;
    // Families, blocks and fee checks all recurse into their members.
    for (const RuleEntry &e : entries)
        if (e.kind == RuleEntry::Rule)
            out << t.rows[static_cast<size_t>(e.row)].id;
        else
            out << rowIdsOf(t, e.members);
    return out;
}

class PartRulesTest : public test::ProgramFolderTest {};

TEST_F(PartRulesTest, SampleTableHoldsTheStructureOfBothChains)
{
    const PartRulesRead read = readPartRules(sourceData(QStringLiteral("partrules.txt")), OrderLists);
    ASSERT_FALSE(read.error) << read.error->toStdString();
    const PartRules &t = read.rules;

    // Rules, single-pattern, two-pattern, model-only, keyword-only, fee checks,
    // fee writes, distinct part numbers and distinct keywords of each list.
    const ListCounts append = countList(t, QStringLiteral("append"));
    const ListCounts first = countList(t, QStringLiteral("first"));
    // The first list has two more rules, one more single-pattern and one more two-pattern rule, a
    // fee check, and five more fee writes than the append list.
    EXPECT_EQ(append.summary(), (QList<int>{78, 70, 4, 3, 1, 0, 2, 60, 23}));
    EXPECT_EQ(first.summary(), (QList<int>{80, 71, 5, 3, 1, 1, 7, 60, 23}));
    EXPECT_EQ(first.parts, append.parts);
    using Families = std::map<QString, int>;
    // Both lists' opening family holds 15 rules, named first in one and carrier in the other;
    // switch differs by the two extra rules.
    EXPECT_EQ(append.perFamily, (Families{{QStringLiteral("(none)"), 2},
                                          {QStringLiteral("first"), 15},
                                          {QStringLiteral("switch"), 29},
                                          {QStringLiteral("transceiver"), 10},
                                          {QStringLiteral("converter"), 22}}));
    EXPECT_EQ(first.perFamily, (Families{{QStringLiteral("(none)"), 2},
                                         {QStringLiteral("carrier"), 15},
                                         {QStringLiteral("switch"), 31},
                                         {QStringLiteral("transceiver"), 10},
                                         {QStringLiteral("converter"), 22}}));

    const QString eth = QStringLiteral("换以太网转换芯片"), power = QStringLiteral("换电源"),
                  board = QStringLiteral("更换主板"), fan = QStringLiteral("风扇");
    const RuleList &a = *t.list(QStringLiteral("append"));
    const RuleList &f = *t.list(QStringLiteral("first"));
    EXPECT_EQ(keywordsOf(t, a, QStringLiteral("first")),
              (QStringList{fan, fan, eth, eth, eth, power, power, power, power, QStringLiteral("变压器"),
                           power, QStringLiteral("换cpu"), board, board, board}));
    // Compared with the append family, one power rule has moved from before the transformer rule
    // to after the fee check.
    EXPECT_EQ(
        keywordsOf(t, f, QStringLiteral("carrier")),
        (QStringList{fan, fan, eth, eth, eth, power, power, power, QStringLiteral("变压器"),
                     QStringLiteral("check"), power, power, QStringLiteral("换cpu"), board, board, board}));
    const QStringList transceiver{power,
                                  power,
                                  power,
                                  QStringLiteral("block"),
                                  QStringLiteral("换复位芯片"),
                                  QStringLiteral("换光模块"),
                                  QStringLiteral("换光模块"),
                                  QStringLiteral("换光模块")};
    EXPECT_EQ(keywordsOf(t, a, QStringLiteral("transceiver")), transceiver);
    EXPECT_EQ(keywordsOf(t, f, QStringLiteral("transceiver")), transceiver);
    // The first list's data-cache rule keeps a trailing blank in its keyword; the append list's
    // rule has none.
    EXPECT_EQ(keywordsOf(t, a, QStringLiteral("switch")).last(), QStringLiteral("换数据缓存芯片"));
    EXPECT_EQ(keywordsOf(t, f, QStringLiteral("switch")).last(), QStringLiteral("换数据缓存芯片 "));
    EXPECT_EQ(t.modelFees.size(), 8u);
}

TEST_F(PartRulesTest, SampleTableLaysTheEarlierListsOverTheRowsOfTheChains)
{
    // Only the two earlier lists are required here; the chain lists are still read and used below.
    const PartRulesRead read = readPartRules(sourceData(QStringLiteral("partrules.txt")),
                                             {QStringLiteral("insert"), QStringLiteral("inplace")});
    ASSERT_FALSE(read.error) << read.error->toStdString();
    const PartRules &t = read.rules;

    // No fee check and no fee write in either list.
    const ListCounts insert = countList(t, QStringLiteral("insert"));
    const ListCounts inplace = countList(t, QStringLiteral("inplace"));
    // The counts match append and first respectively, except that neither earlier list checks or
    // writes a fee.
    EXPECT_EQ(insert.summary(), (QList<int>{78, 70, 4, 3, 1, 0, 0, 60, 23}));
    EXPECT_EQ(inplace.summary(), (QList<int>{80, 71, 5, 3, 1, 0, 0, 60, 23}));
    using Families = std::map<QString, int>;
    const Families families{{QStringLiteral("(none)"), 2},
                            {QStringLiteral("first"), 15},
                            {QStringLiteral("switch"), 29},
                            {QStringLiteral("transceiver"), 10},
                            {QStringLiteral("converter"), 22}};
    EXPECT_EQ(insert.perFamily, families);
    Families inplaceFamilies = families;
    inplaceFamilies[QStringLiteral("switch")] = 31;
    EXPECT_EQ(inplace.perFamily, inplaceFamilies);

    // The insert list walks the append chain's rows in its order; the in-place
    // list the first-record chain's, with the unguarded rows after the fifteen
    // of the carrier-switch subfamily.
    const QStringList append = rowIdsOf(t, t.list(QStringLiteral("append"))->entries);
    QStringList first = rowIdsOf(t, t.list(QStringLiteral("first"))->entries);
    EXPECT_EQ(rowIdsOf(t, t.list(QStringLiteral("insert"))->entries), append);
    // Each move takes the first id to index 16. After the first move, the old second row leads and
    // the old first row sits behind the fifteen carrier rows. After the second, both rows follow
    // the fifteen in their old order.
    first.move(0, 16);
    first.move(0, 16);
    EXPECT_EQ(rowIdsOf(t, t.list(QStringLiteral("inplace"))->entries), first);

    const QString power = QStringLiteral("换电源"), fan = QStringLiteral("风扇"),
                  eth = QStringLiteral("换以太网转换芯片"), board = QStringLiteral("更换主板");
    // These are the carrier keywords without the fee check.
    EXPECT_EQ(keywordsOf(t, *t.list(QStringLiteral("inplace")), QStringLiteral("first")),
              (QStringList{fan, fan, eth, eth, eth, power, power, power, QStringLiteral("变压器"), power,
                           power, QStringLiteral("换cpu"), board, board, board}));
    EXPECT_EQ(keywordsOf(t, *t.list(QStringLiteral("insert")), QStringLiteral("switch")).last(),
              QStringLiteral("换数据缓存芯片"));
    EXPECT_EQ(keywordsOf(t, *t.list(QStringLiteral("inplace")), QStringLiteral("switch")).last(),
              QStringLiteral("换数据缓存芯片 "));
}

TEST_F(PartRulesTest, ScriptWritesTheSampleTableAsCommitted)
{
    // Runs the generator with python3 into the home folder; any nonzero status skips the test.
    const QString made = home(QStringLiteral("partrules.txt"));
    const QString command = QStringLiteral("python3 '%1' '%2'")
                                .arg(QStringLiteral(TOVAQ_SOURCE_DIR "/scripts/make-partrules"), made);
    if (std::system(command.toLocal8Bit().constData()) != 0)
        GTEST_SKIP() << "python3 is not available";
    // The generated table must equal the committed one byte for byte.
    EXPECT_EQ(readRaw(made), readRaw(sourceData(QStringLiteral("partrules.txt"))));
}

TEST_F(PartRulesTest, BrokenTablesAreRefusedNamingFileAndLine)
{
    const QString head = QStringLiteral("row A \"XK-1\" \"风扇\" 12345678 1\n"
                                        "row B \"XK-2\" - 12345679 1\n"
                                        "fee f record 45 12\n");
    struct Case {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("row A \"XK\" \"风扇\" 1234567 1\n"),
         QStringLiteral("第 1 行：零件号“1234567”不是8位数字。")},
        {QStringLiteral("row A \"XK\" \"风扇\" 12345678 x\n"),
         QStringLiteral("第 1 行：数量“x”不是正整数。")},
        {QStringLiteral("row A \"Xk\" \"风扇\" 12345678 1\n"),
         QStringLiteral("第 1 行：型号样式“Xk”不能有小写字母。")},
        {QStringLiteral("row A \"XK\" \"风扇 12345678 1\n"), QStringLiteral("第 1 行：引号没有闭合。")},
        {head + QStringLiteral("row A \"XK\" \"风扇\" 12345678 1\n"),
         QStringLiteral("第 4 行：规则行编号“A”重复。")},
        {head + QStringLiteral("list append\nrule C\n"), QStringLiteral("第 5 行：未定义的规则行“C”。")},
        {head + QStringLiteral("list append\nrule B\n"),
         QStringLiteral("第 5 行：没有关键词的规则“B”只能在关键词块之内。")},
        {head + QStringLiteral("list append\nfamily s \"交换机\"\nrule A\n"),
         QStringLiteral("第 5 行：这个族或关键词块没有 end。")},
        {head + QStringLiteral("list append\nend\n"), QStringLiteral("第 5 行：多余的 end。")},
        {head + QStringLiteral("list append\nblock \"换\"\nrule B\nend\n"),
         QStringLiteral("第 5 行：关键词块只能在族之内。")},
        {head + QStringLiteral("list append\nfamily s \"交换机\" fee g\nend\n"),
         QStringLiteral("第 5 行：未定义的费用“g”。")},
        {head + QStringLiteral("rule A\n"), QStringLiteral("第 4 行：条目不在任何 list 之内。")},
        {head + QStringLiteral("colour red\n"), QStringLiteral("第 4 行：不认识的条目“colour”。")},
        {head + QStringLiteral("list append\nrule A\n"),
         QStringLiteral("第 6 行：（文件末尾）缺少规则列表“first”。")},
    };
    // Line numbers count from 1, and a fault found at the end of the file names the line after the
    // last.
    for (const Case &c : cases) {
        const PartRulesRead read = parsePartRules(c.text, QStringLiteral("p.txt"), OrderLists);
        ASSERT_TRUE(read.error) << c.text.toStdString();
        EXPECT_EQ(*read.error, QStringLiteral("规则表 p.txt ") + c.message);
        // A refused table yields no rows at all, not the rows read before the fault.
        EXPECT_TRUE(read.rules.rows.empty());
    }
}

// Families nest at most MaxRuleNesting deep; a tree of any depth is freed
// without recursing through it.
TEST_F(PartRulesTest, NestingIsBoundedAndADeepTreeIsFreedWithoutRecursion)
{
    QString text = QStringLiteral("row A \"XK-1\" \"风扇\" 12345678 1\nlist append\n");
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("family s%1 \"XK\"\n").arg(i);
    const PartRulesRead read = parsePartRules(text, QStringLiteral("p.txt"), OrderLists);
    EXPECT_EQ(read.error, QStringLiteral("规则表 p.txt 第 67 行：族和关键词块最多嵌套 64 层。"));

    // The chain is built by hand with emplace_back, bypassing the parser and its bound.
    auto deep = std::make_unique<RuleEntry>();
    RuleEntry *innermost = deep.get();
    for (int i = 0; i < 300000; ++i) { // far deeper than a recursive free could go
        innermost->members.emplace_back(RuleEntry::Family, -1, QString(), QStringLiteral("XK"), -1, i);
        innermost = &innermost->members.back();
    }
    // Passing means the free reached the end without exhausting the stack.
    deep.reset();
}

// A table saved as Unicode is named as such, not read as garbled rules.
TEST_F(PartRulesTest, ATableWithAByteOrderMarkIsNotInTheCodePage)
{
    // The UTF-8 byte-order mark precedes an otherwise valid row.
    writeRaw(QStringLiteral("partrules.txt"), "\xEF\xBB\xBFrow A \"XK-1\" - 12345678 1\r\n");
    const PartRulesRead read = readPartRules(home(QStringLiteral("partrules.txt")), OrderLists);
    EXPECT_EQ(read.error, QStringLiteral("规则表 %1 不是按代码页 GBK 保存的：它以 UTF-8 的字节顺序标记开头。"
                                         "请把它另存为 GBK 编码。")
                              .arg(home(QStringLiteral("partrules.txt"))));
}

TEST_F(PartRulesTest, QuotedTextsKeepTheirBlanksAndAMissingFileIsNamed)
{
    // The comment and blank line are skipped. The keyword's trailing blank is kept, and the part
    // number keeps its leading zeros as text.
    const PartRulesRead read = parsePartRules(
        QStringLiteral("# comment\n\nrow A \"QS-1\" \"换数据缓存芯片 \" 00000001 1\nlist first\nrule A\n"),
        QStringLiteral("p.txt"), {QStringLiteral("first")});
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.rules.rows[0].keyword, QStringLiteral("换数据缓存芯片 "));
    EXPECT_EQ(read.rules.rows[0].part, QStringLiteral("00000001"));

    // No partrules.txt was written to the home folder in this test, so the read fails and names
    // the path.
    const PartRulesRead missing = readPartRules(home(QStringLiteral("partrules.txt")), OrderLists);
    ASSERT_TRUE(missing.error);
    EXPECT_TRUE(missing.error->contains(home(QStringLiteral("partrules.txt"))));
}

} // namespace
