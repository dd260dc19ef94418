/*
 * Keeps the rules matched for one element as a linked list of borrowed records, which Clear gives
 * back.
 */
#include "style/cascade/matched_rule_list.h"

#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

int MatchedRuleList::Add(CssRule* rule, int value) {
    if (!GlobalMemoryManager) return kStatusWrongState;
    SpareRecord* record = nullptr;
    VELKA_RETURN_IF_FAILED(GlobalMemoryManager->TakeSpareRecord(record));
    record->value = reinterpret_cast<std::uintptr_t>(rule);
    // Only 16 bits are kept: 40000 would read back as -25536.
    record->number = static_cast<std::int16_t>(value);
    record->AppendTo(&entries_);
    return kStatusOk;
}

void MatchedRuleList::Clear() {
    while (auto* record = static_cast<SpareRecord*>(entries_.First())) {
        record->Unlink();
        GlobalMemoryManager->ReturnSpareRecord(record);
    }
}

}  // namespace velka
