#include "style/cascade/matched_rule_list.h"

#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

int MatchedRuleList::Add(CssRule* rule, int value) {
    if (!g_memory_manager) return kStatusWrongState;
    SpareRecord* record = nullptr;
    VELKA_RETURN_IF_FAILED(g_memory_manager->TakeSpareRecord(record));
    record->value = reinterpret_cast<std::uintptr_t>(rule);
    record->number = static_cast<std::int16_t>(value);
    record->AppendTo(&entries_);
    return kStatusOk;
}

void MatchedRuleList::Clear() {
    while (auto* record = static_cast<SpareRecord*>(entries_.First())) {
        record->Unlink();
        g_memory_manager->ReturnSpareRecord(record);
    }
}

}  // namespace velka
