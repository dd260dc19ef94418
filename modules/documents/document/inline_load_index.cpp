/*
 * Keeps two maps from URL records to loads, one by a load's own record and one by its redirect
 * target, and answers a lookup from the first before trying the second.
 */
#include "documents/document/inline_load_index.h"

#include <new>

#include "core/status.h"
#include "documents/document/inline_load_record.h"

namespace velka {

int InlineLoadIndex::File(InlineLoadRecord* load) {
    const UrlRecord* own = load->Url().IsEmpty() ? nullptr : load->Url().Record();
    const UrlRecord* target = load->TargetRecord();
    try {
        // The first load of a URL stays the one found for it.
        if (own) by_url_.emplace(own, load);
        // Find looks in by_url_ first, so a target equal to the load's own record needs no second
        // entry.
        if (target && target != own) {
            auto [entry, added] = by_target_.emplace(target, load);
            // A load that has since moved elsewhere gives the target up.
            if (!added && entry->second->TargetRecord() != target) entry->second = load;
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

InlineLoadRecord* InlineLoadIndex::Find(UrlRecord* record) const {
    if (!record) return nullptr;
    if (auto own = by_url_.find(record); own != by_url_.end()) return own->second;
    if (auto target = by_target_.find(record); target != by_target_.end() && target->second->TargetRecord() == record)
        return target->second;
    return nullptr;
}

// Matches by value rather than key, because the target may have changed since filing. Call it
// before the load is deleted: File and Find dereference the loads held in by_target_.
void InlineLoadIndex::Remove(const InlineLoadRecord* load) {
    const auto filed = [load](const auto& entry) { return entry.second == load; };
    std::erase_if(by_url_, filed);
    std::erase_if(by_target_, filed);
}

void InlineLoadIndex::Clear() {
    by_url_.clear();
    by_target_.clear();
}

}  // namespace velka
