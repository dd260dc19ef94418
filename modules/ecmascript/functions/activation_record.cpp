/*
 * Allocates the records of running calls and tells the garbage collector which cells a record
 * refers to.
 */
#include "ecmascript/functions/activation_record.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

ActivationRecord* NewActivationRecord() {
    auto* record = static_cast<ActivationRecord*>(AllocateCell(sizeof(ActivationRecord), CellType::kActivationRecord));
    // Both links start null, so a record traced before it is filled in pushes only nulls.
    record->value_source = nullptr;
    record->word = 0;
    record->next = nullptr;
    return record;
}

void TraceActivationRecord(void* cell) {
    auto* record = static_cast<ActivationRecord*>(cell);
    GcPush(record->value_source);
    GcPush(record->next);
}

}  // namespace velka
