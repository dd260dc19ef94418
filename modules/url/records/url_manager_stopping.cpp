// Stopping loads across the store: every URL at once, or one window's part
// in each.

#include <vector>

#include "url/cache/cache_store.h"
#include "url/loading/url_load_state.h"
#include "url/records/network_hold.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/records/url_record_table.h"

namespace velka {

namespace {

// The records of the table that have a loading state, held: stopping a
// load may move records between the tables or let them go, which neither
// the table's cursor nor a bare pointer would survive.
std::vector<UrlHandle> LoadingRecords(UrlRecordTable* table) {
    std::vector<UrlHandle> held;
    if (!table) return held;
    for (UrlRecord* record = table->First(); record; record = table->Next())
        if (record->LoadState()) held.emplace_back(record, nullptr);
    return held;
}

}  // namespace

void UrlManager::SetNetworkHold(bool hold) {
    if (hold) {
        ++network_holds_;
        return;
    }
    if (network_holds_ == 0 || --network_holds_ > 0) return;
    if (GlobalNetworkPasses) GlobalNetworkPasses();
}

void UrlManager::StopAllLoading(bool spare_local_files) {
    for (const UrlHandle& url : LoadingRecords(cache_table_)) {
        UrlLoadState* state = url.Record()->LoadState();
        if (!state) continue;
        if (spare_local_files && state->Store() && state->Store()->GetCacheType() == kCacheTypeLocalFile) continue;
        url.Record()->StopLoading(nullptr);
    }
}

void UrlManager::RemoveMessageDispatcherFromAll(MessageDispatcher* dispatcher) {
    if (!dispatcher) return;
    for (const UrlHandle& url : LoadingRecords(cache_table_))
        if (UrlLoadState* state = url.Record()->LoadState()) state->RemoveMessageDispatcher(dispatcher);
}

}  // namespace velka
