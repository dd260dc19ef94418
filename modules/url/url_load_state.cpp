/*
 * Chooses and keeps the stores that hold a URL's content, and passes messages on to the
 * dispatchers waiting for it. During a load the earlier content waits in the previous store:
 * EnsureStore deletes it once a new store exists, while AbortHandler brings it back if none was
 * made. Readers come from the current store alone.
 */
#include "url/url_load_state.h"

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cache_store.h"
#include "url/cache_store_kinds.h"
#include "url/url_record.h"
#include "url/url_type.h"

namespace velka {

UrlLoadState::~UrlLoadState() {
    delete store_;
    delete previous_store_;
}

void UrlLoadState::BroadcastMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int filter) {
    dispatchers_.Broadcast(message, first, second, filter, 0);
}

int UrlLoadState::SetCharset(const char* name) {
    return charset_.SetText(name);
}

int UrlLoadState::SetCharsetSetting(const char* setting) {
    return charset_setting_.SetText(setting);
}

int UrlLoadState::SetCharsetHint(const char* name) {
    return charset_hint_.SetText(name);
}

CacheStore* UrlLoadState::ChooseStore(bool for_file) {
    const int type = record_->Name().GetType();
    if (type == kUrlTypeInternalMail) return nullptr;
    CacheStore* store;
    const bool cache_https = GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefCacheHTTPS) != 0;
    // This test comes before the URL type, so no-store content from http stays out of the disk
    // cache. Content wanted as a file passes it by. Without preferences, https goes to a temporary
    // file store.
    if (!for_file && (flags_ & kNoStore)) {
        store = NewOrNull<NoStoreMemoryStore>(record_);
    } else if (type == kUrlTypeHttp || (type == kUrlTypeHttps && cache_https)) {
        store = DiskCacheStore::Create(record_, nullptr);
    } else {
        store = TemporaryFileStore::Create(record_);
    }
    if (!store) ThrowStatus(kStatusOutOfMemory);
    if (flags_ & kKeepStreamOpen) store->KeepStreamOpen();
    return store;
}

int UrlLoadState::EnsureStore() {
    if (store_) return 1;
    try {
        store_ = ChooseStore(false);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
        return 0;
    }
    if (!store_) return 0;
    // Deleted only after the new store was made: when that fails, the earlier content is still
    // there for AbortHandler.
    delete previous_store_;
    previous_store_ = nullptr;
    return 1;
}

void UrlLoadState::AbortHandler(int reason) {
    (void)reason;
    if (store_) {
        store_->Finish();
    } else {
        store_ = previous_store_;
        // Cleared because the destructor deletes both pointers, and they must not name the same
        // store.
        previous_store_ = nullptr;
    }
}

ContentReader* UrlLoadState::CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                                 WindowPort* window) {
    return store_ ? store_->CreateContentReader(consumer, raw, decode_codings, window) : nullptr;
}

}  // namespace velka
