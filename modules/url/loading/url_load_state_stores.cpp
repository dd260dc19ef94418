// The content stores of a load state: choosing, keeping and releasing them.
#include <cstring>
#include <memory>
#include <string>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cache/cache_store.h"
#include "url/cache/cache_store_kinds.h"
#include "url/cache/mime_decoding_store.h"
#include "url/loading/content_reader.h"
#include "url/records/content_type.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka {

namespace {

// The fallback holds while no preference store exists; otherwise a value other than 0 means on.
bool PreferenceOn(IntegerPref pref, bool fallback) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(pref) != 0 : fallback;
}

}  // namespace

// Picks and creates the store for the record's URL type, and the caller owns the result. Internal
// mail gets null without an error, while a failed creation throws. With for_file set the kNoStore
// flag is ignored, so the content can go to a file-backed store. The time noted here is what
// FreeUnusedContent measures idleness from.
CacheStore* UrlLoadState::ChooseStore(bool for_file) {
    stored_time_ = CurrentVisitTime();
    int type = record_->Name().GetType();
    if (type == kUrlTypeInternalMail) return nullptr;
    CacheStore* store;
    if (!for_file && HasFlags(kNoStore)) {
        store = NewOrNull<NoStoreMemoryStore>(record_);
    } else if (type == kUrlTypeHttp || (type == kUrlTypeHttps && PreferenceOn(kPrefCacheHTTPS, false))) {
        store = DiskCacheStore::Create(record_, nullptr);
    } else {
        store = TemporaryFileStore::Create(record_);
    }
    if (!store) ThrowStatus(kStatusOutOfMemory);
    if (HasFlags(kKeepStreamOpen)) store->KeepStreamOpen();
    return store;
}

// Answers 1 when a store is present or was made, else 0. The status thrown by ChooseStore ends
// here and is reported; the null for internal mail gives 0 without a report.
int UrlLoadState::EnsureStore() {
    if (store_) return 1;
    try {
        store_ = ChooseStore(false);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
        return 0;
    }
    if (!store_) return 0;
    // A MIME document keeps its raw bytes in the chosen store and shows its
    // display markup.
    if (record_->ContentTypeCode() == kContentMimeDocument) {
        store_ = MimeDocumentStore::Create(record_, store_);
        if (!store_) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return 0;
        }
    }
    // The earlier content is given up only now that its replacement exists. Until this point
    // KeepEarlierContent could still bring it back.
    DeleteStore(previous_store_);
    if (GlobalUrlManager) GlobalUrlManager->TouchCacheEntry(this);
    // A failure to note the codings is reported but does not undo the store, so the answer stays
    // 1.
    if (info_ && !info_->content_coding.IsEmpty() && store_->SetContentCodings(info_->content_coding.Text()) < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    return 1;
}

int UrlLoadState::CreateMemoryStore() {
    if (store_) return 1;
    MemoryCacheStore* store = MemoryCacheStore::Create(record_);
    if (!store) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    store_ = store;
    DeleteStore(previous_store_);
    return 1;
}

// Sets the current store aside as the previous one, of which there is at most one, so an older one
// is deleted first. Without a current store, only_when_stored decides: set, the previous store
// survives; clear, it is deleted and nothing takes its place.
void UrlLoadState::RetireCurrentStore(bool only_when_stored) {
    if (only_when_stored && !store_) return;
    DeleteStore(previous_store_);
    previous_store_ = store_;
    store_ = nullptr;
    if (previous_store_ && !previous_store_->IsFinished()) previous_store_->Finish();
}

// Counterpart of RetireCurrentStore. If a new store has been made, it stays and is finished; if
// none was, the retired store becomes current again and the previous slot is emptied, so that one
// store is not owned twice.
void UrlLoadState::KeepEarlierContent() {
    if (store_) {
        if (!store_->IsFinished()) store_->Finish();
        return;
    }
    store_ = previous_store_;
    previous_store_ = nullptr;
}

void UrlLoadState::ReopenStore() {
    if (store_) store_->Reopen();
}

void UrlLoadState::SetKeepStreamOpen() {
    // The flag reaches stores made later, through ChooseStore; the present one has to be told
    // directly.
    SetFlags(kKeepStreamOpen, true);
    if (store_) store_->KeepStreamOpen();
}

ContentReader* UrlLoadState::CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                                 WindowPort* window) {
    return store_ ? store_->CreateContentReader(consumer, raw, decode_codings, window) : nullptr;
}

int UrlLoadState::SaveContentToFile(bool create_store) {
    if (!store_ && (!create_store || !EnsureStore())) return 0;
    return store_->MoveContentToFile();
}

// Gets the content into a closed file. An answer of 0 also covers the cases where nothing is done,
// so it does not prove that a file exists; only a failed copy gives an error.
int UrlLoadState::PrepareContentFile(int charset_option, bool decode_content_coding) {
    // A record that is still loading is left alone, unless it is a multipart response whose
    // current store is already finished.
    if (record_->GetLoadStatus() == kUrlLoading &&
        !(info_ && info_->Multipart() && store_ && store_->IsFinished()))
        return 0;
    if (record_->Name().GetType() == kUrlTypeFile || record_->ContentTypeCode() == kContentMimeDocument) return 0;
    // Content under kNoStore has to be copied into a store that ChooseStore(true) picks. Other
    // content is copied only when its codings are to be removed; otherwise the existing store just
    // moves to its file.
    bool copy = HasFlags(kNoStore);
    SetFlags(kNoStore, false);
    if (!copy) {
        if (!store_) return 0;
        const char* codings = store_->ContentCodings();
        copy = decode_content_coding && codings && *codings;
    }
    if (copy) {
        VELKA_RETURN_IF_FAILED(CopyContentToFileStore(charset_option, decode_content_coding));
        // The copied bytes are decoded, so the header's coding must go too; GetContentCoding would
        // otherwise fall back to it and name a coding that no longer applies.
        if (decode_content_coding && info_) info_->content_coding.Free();
    }
    store_->MoveContentToFile();
    store_->CloseStream();
    return 0;
}

// Reads the current store through a reader into a new store and swaps them only after the whole
// content is across. On failure store_ is untouched and the half-filled copy is deleted by its
// unique_ptr. The reader delivers raw content only when charset_option is 0.
int UrlLoadState::CopyContentToFileStore(int charset_option, bool decode_content_coding) {
    std::unique_ptr<ContentReader> reader(
        store_ ? store_->CreateContentReader(nullptr, charset_option == 0, decode_content_coding, nullptr) : nullptr);
    std::unique_ptr<CacheStore> file_store;
    try {
        if (reader) file_store.reset(ChooseStore(true));
    } catch (int) {
    }
    // A thrown status and the null that ChooseStore gives for internal mail end in the same error.
    if (!reader || !file_store) return kErrorCopyFailed;
    try {
        for (;;) {
            bool more = false;
            std::uint32_t count = reader->RetrieveData(more);
            if (count) {
                file_store->StoreData(reader->Buffer(), count);
                // Bytes are released from the reader's buffer only after the new store was given
                // them.
                reader->ConsumeData(count);
                if (file_store->FailureCode()) return kErrorCopyFailed;
            }
            // An empty read ends the copy even if more is announced; the loop would otherwise spin
            // without progress.
            if (!more || !count) break;
        }
    } catch (int) {
        return kErrorCopyFailed;
    }
    // The reader was made by the old store, so it goes before that store is deleted.
    reader.reset();
    file_store->Finish();
    DeleteStore(store_);
    store_ = file_store.release();
    return kStatusOk;
}

std::uint32_t UrlLoadState::GetContentSize() {
    return store_ ? store_->GetContentSize() : 0;
}

int UrlLoadState::GetCacheType() const {
    return store_ ? store_->GetCacheType() : 0;
}

// Moves the content to its file before naming it, so this getter has a side effect on the store.
// Null without a store.
const char16_t* UrlLoadState::GetCacheFileName() {
    if (!store_) return nullptr;
    SaveContentToFile(false);
    return store_->GetFileName();
}

std::u16string UrlLoadState::GetCacheFilePath() {
    const char16_t* name = GetCacheFileName();
    if (!name) return {};
    // The name of a local file is used as it stands; cache names are completed by the URL manager
    // when there is one.
    if (store_->GetCacheType() == kCacheTypeLocalFile || !GlobalUrlManager) return name;
    return GlobalUrlManager->MakeCachePath(name);
}

// Each class of content, documents, figures and the rest, has its own preference, and counts as
// kept while no preference store exists.
bool UrlLoadState::IsContentClassKept() const {
    int code = record_->ContentTypeCode();
    IntegerPref pref = IsCachedAsDocument(code) ? kPrefDiskCacheCacheDocs
                       : IsCachedAsFigure(code) ? kPrefDiskCacheCacheFigs
                                                : kPrefCacheOther;
    return PreferenceOn(pref, true);
}

// First moves idle content to its file, then may drop the whole load state. A record that is
// loading is left alone.
void UrlLoadState::FreeUnusedContent() {
    int status = record_->GetLoadStatus();
    if (status == kUrlLoading) return;
    // Content with a reader attached is not moved, and only the disk and temporary kinds are.
    if (store_ && store_->Readers().IsEmpty() &&
        (store_->GetCacheType() == kCacheTypeDisk || store_->GetCacheType() == kCacheTypeTemporary))
        store_->MoveContentToFile();
    int final_status = record_->GetLoadStatus(true);
    // The class preference protects content only under these statuses. A load that ended in
    // another status can be dropped even when its class is kept.
    bool class_counts = status == kUrlNotLoaded || status == kUrlLoaded || status == kUrlLoading;
    // All of these must hold: no user of the record, a settled final status, more than
    // kIdleSeconds since the store was chosen, no unfinished store, and no protection by class.
    if (record_->UsedCount() == 0 && final_status != kUrlNotLoaded && final_status != kUrlLoading &&
        CurrentVisitTime() - stored_time_ > kIdleSeconds && (!store_ || store_->IsFinished()) &&
        !(class_counts && IsContentClassKept())) {
        // This drops the load state whose method is running, so it has to stay the last step.
        record_->DeleteLoadState();
    }
}

int UrlLoadState::DecideContentTypeOf(const char* content_type, bool with_extension) {
    // A Content-Type text names its type before the first ";".
    std::string mime_type;
    try {
        // "text/html; charset=utf-8" is cut to "text/html"; a blank or a tab ends the type as
        // well. A null text leaves it empty.
        if (content_type) mime_type.assign(content_type, std::strcspn(content_type, "; \t"));
    } catch (const std::bad_alloc&) {
        return kContentTypeUndecided;
    }
    std::string extension;
    try {
        UniText uni = with_extension ? record_->Name().GetUniFileExtension() : UniText();
        // Characters outside ASCII become "?", so each one still takes one byte. If memory runs
        // out, the decision goes on with the part gathered so far.
        for (int i = 0; uni.Text() && i < uni.Length(); ++i)
            extension.push_back(uni.Text()[i] < 0x80 ? static_cast<char>(uni.Text()[i]) : '?');
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    bool judged = false;
    int code = DecideContentType(mime_type.c_str(), extension.c_str(), record_->Name().GetType(),
                                 PreferenceOn(kPrefTrustServerTypes, true), &judged);
    // The flag is only ever set here; a later decision that does not judge leaves it on.
    if (judged) SetFlags(kOctetStreamRetyped, true);
    return code;
}

}  // namespace velka
