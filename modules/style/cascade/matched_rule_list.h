#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/memory/spare_record.h"

namespace velka {

class CssRule;

// The rules that matched one element, in matching order. Entries are spare
// records lent by the memory manager, so that matching allocates nothing in
// the common case.
class MatchedRuleList {
public:
    MatchedRuleList() = default;
    MatchedRuleList(const MatchedRuleList&) = delete;
    MatchedRuleList& operator=(const MatchedRuleList&) = delete;
    ~MatchedRuleList() { Clear(); }

    // Appends a rule with a 16-bit value; 0, the memory manager's status
    // when no record can be had, or -9 while there is no memory manager.
    [[nodiscard]] int Add(CssRule* rule, int value);
    // Gives every entry back to the spare records.
    void Clear();

    SpareRecord* First() const { return static_cast<SpareRecord*>(entries_.First()); }
    static SpareRecord* Next(const SpareRecord* entry) { return static_cast<SpareRecord*>(entry->Next()); }
    static CssRule* RuleOf(const SpareRecord* entry) { return reinterpret_cast<CssRule*>(entry->value); }
    static int ValueOf(const SpareRecord* entry) { return static_cast<std::int16_t>(entry->number); }

    // Set by matching when a rule failed at a selector that tests image sizes.
    bool IsDynamic() const { return dynamic_; }
    void SetDynamic() { dynamic_ = true; }

private:
    ListHead entries_;
    bool dynamic_ = false;
};

}  // namespace velka
