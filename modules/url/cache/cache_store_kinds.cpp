/*
 * Creates the concrete stores and adapts where their content goes. MemoryCacheStore bypasses the
 * small buffer and the chunks: its StoreData writes into the one reader made in Create, whether or
 * not that reader has been handed out yet. The file stores add a file name, and two of them an
 * accounting type, to what FileCacheStore does.
 */
#include "url/cache/cache_store_kinds.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/loading/content_reader.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

constexpr std::uint32_t kLeastNetworkBuffer = 262144;
constexpr std::uint32_t kDefaultNetworkBufferKilobytes = 6;

// A file store made over a file name; null when out of memory.
template <typename Store>
Store* WithFileName(Store* store, const char16_t* name) {
    if (!store) return nullptr;
    // A null name leaves the store without a file name. The local file stores turn null into an
    // empty name, so SetFileName runs for them in any case.
    if (name && store->SetFileName(name) < 0) {
        delete store;
        return nullptr;
    }
    return store;
}

}  // namespace

MemoryCacheStore* MemoryCacheStore::Create(UrlRecord* record) {
    auto* store = NewOrNull<MemoryCacheStore>(record);
    if (!store) return nullptr;
    // The override only hands out own_reader_, still null here, so the base version has to make
    // the reader and link it.
    store->own_reader_ = store->CacheStore::CreateContentReader(nullptr, true, false, nullptr);
    if (!store->own_reader_) {
        delete store;
        return nullptr;
    }
    return store;
}

// Runs before the base destructor, while readers_ still exists for the reader to leave.
MemoryCacheStore::~MemoryCacheStore() {
    // A reader never handed out belongs to the store.
    delete own_reader_;
}

std::uint32_t MemoryCacheStore::BufferLimit() {
    std::uint32_t kilobytes = kDefaultNetworkBufferKilobytes;
    if (GlobalPreferenceStore) kilobytes = GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size;
    std::uint32_t network = kilobytes * 1024;
    // The default 6 kilobytes give 6144, below the least, so the limit is 16 * 262144 = 4194304
    // bytes; 512 kilobytes give 8388608.
    return 16 * (network > kLeastNetworkBuffer ? network : kLeastNetworkBuffer);
}

void MemoryCacheStore::StoreData(const void* data, std::uint32_t length) {
    if (finished_ || !length) return;
    auto* reader = static_cast<ContentReader*>(readers_.First());
    if (!reader) return;
    // The limit applies to what the reader holds now, not to the whole content. The 64-bit sum
    // cannot wrap before the comparison.
    std::uint64_t needed = static_cast<std::uint64_t>(reader->BufferedCount()) + length;
    if (needed > BufferLimit() || !reader->GrowBuffer(static_cast<std::uint32_t>(needed))) {
        Fail(kErrorNoStoreMemory);
        return;
    }
    reader->AppendData(data, length);
    size_ += length;
}

std::uint32_t MemoryCacheStore::RetrieveData(ContentReader* reader, bool& more) {
    // There is nothing to copy, as StoreData fills the reader directly. Unlike FinishRetrieve,
    // this needs no consumer and posts no message.
    more = !finished_ && record_ && record_->GetLoadStatus() == kUrlLoading;
    return reader->BufferedCount();
}

ContentReader* MemoryCacheStore::CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                                     WindowPort* window) {
    (void)raw, (void)decode_codings, (void)window;
    // A second call gets null. StoreData still finds the reader through readers_ after it is
    // handed out.
    ContentReader* reader = own_reader_;
    own_reader_ = nullptr;
    if (reader) reader->SetConsumer(consumer);
    return reader;
}

TemporaryFileStore* TemporaryFileStore::Create(UrlRecord* record) {
    return NewOrNull<TemporaryFileStore>(record);
}

std::uint32_t TemporaryFileStore::GetSizeForType(int type) const {
    // The file counts only when the content is not in memory; type 0 is left to the base.
    if (type == 1) return IsInMemory() ? 0 : final_size_;
    return CacheStore::GetSizeForType(type);
}

DiskCacheStore* DiskCacheStore::Create(UrlRecord* record, const char16_t* file_name) {
    return WithFileName(NewOrNull<DiskCacheStore>(record), file_name);
}

std::uint32_t DiskCacheStore::GetSizeForType(int type) const {
    if (type == 2) return IsInMemory() ? 0 : final_size_;
    return CacheStore::GetSizeForType(type);
}

LocalFileStore* LocalFileStore::Create(UrlRecord* record, const char16_t* path) {
    return WithFileName(NewOrNull<LocalFileStore>(record), path ? path : u"");
}

ReadOnlyFileStore* ReadOnlyFileStore::Create(UrlRecord* record, const char16_t* path) {
    ReadOnlyFileStore* store = WithFileName(NewOrNull<ReadOnlyFileStore>(record), path ? path : u"");
    // Read in place: the content is the file as it is, not yet finished.
    if (store) store->Reopen();
    return store;
}

}  // namespace velka
