/*
 * Walks a rule list in order against a model text and a fault text, calling RuleActions for each
 * rule that holds and each fee write reached. Every test is a plain substring check. Families
 * recurse into their members when their guard is in the model, and blocks choose among rules that
 * share one keyword.
 */
#include "repairsheets/RuleWalk.h"

namespace tovaq {

namespace {

class Walk {
public:
    Walk(const PartRules &rules, const QString &model, const QString &fault, RuleActions &actions)
        : m_rules(rules), m_model(model), m_fault(fault), m_actions(actions)
    {
    }

    void entries(const std::vector<RuleEntry> &list)
    {
        for (const RuleEntry &e : list)
            entry(e);
    }

private:
    bool modelHolds(const QString &pattern) const { return m_model.contains(pattern); }
    bool faultHolds(const QString &keyword) const { return m_fault.contains(keyword); }
    const RuleRow &row(const RuleEntry &e) const { return m_rules.rows[static_cast<size_t>(e.row)]; }

    void fee(int index)
    {
        if (index >= 0)
            m_actions.feeWrite(m_rules.fees[static_cast<size_t>(index)]);
    }

    // Holds when the keyword is empty or in the fault text, and every pattern is in the model
    // text.
    bool ruleHolds(const RuleRow &r) const
    {
        bool holds = r.keyword.isEmpty() || faultHolds(r.keyword);
        for (const QString &p : r.patterns)
            holds = modelHolds(p) && holds;
        return holds;
    }

    // The fault must hold the keyword. If the first member's pattern is in the model, only that
    // member applies; otherwise each later member whose pattern is in the model applies. For
    // example, with members ABC, AB and X and model AB-X, ABC fails and both AB and X apply.
    void block(const RuleEntry &e)
    {
        if (!faultHolds(e.test))
            return;
        const RuleRow &first = row(e.members.front());
        if (modelHolds(first.patterns.front())) {
            m_actions.applyRule(first);
            return;
        }
        for (size_t i = 1; i < e.members.size(); ++i) {
            const RuleRow &r = row(e.members[i]);
            if (modelHolds(r.patterns.front()))
                m_actions.applyRule(r);
        }
    }

    void entry(const RuleEntry &e)
    {
        switch (e.kind) {
        case RuleEntry::Rule:
            if (ruleHolds(row(e))) {
                // The part goes first, then the rule's own fee write.
                m_actions.applyRule(row(e));
                fee(e.fee);
            }
            break;
        case RuleEntry::Family:
            if (modelHolds(e.test)) {
                // The family's fee is made before its members are walked.
                fee(e.fee);
                entries(e.members);
            }
            break;
        case RuleEntry::Block: block(e); break;
        case RuleEntry::FeeCheck:
            if (modelHolds(e.test))
                fee(e.fee);
            break;
        }
    }

    const PartRules &m_rules;
    const QString &m_model;
    const QString &m_fault;
    RuleActions &m_actions;
};

} // namespace

void walkRuleList(const PartRules &rules, const RuleList &list, const QString &model, const QString &fault,
                  RuleActions &actions)
{
    Walk(rules, model, fault, actions).entries(list.entries);
}

} // namespace tovaq
