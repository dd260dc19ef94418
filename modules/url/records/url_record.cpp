/*
 * Keeps what is known about one URL: its name, visit time, fragments, use count and a flag word,
 * plus a loading state made only on demand. Most loading calls are passed on to that state and do
 * nothing without it. Making the state files the record in the manager's cache table, and
 * destroying the record takes it out of its table before the state goes. Redirects and aliases are
 * followed through the state to other records. The index methods write the lasting part of a
 * record and rebuild it, with its loading state when the entry has a stored time.
 */
#include "url/records/url_record.h"

#include "core/memory/memory_manager.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "url/records/empty_url_objects.h"
#include "url/names/url_fragment.h"
#include "core/messages/message_ids.h"
#include "url/loading/load_handler.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record_table.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka {

UrlRecord::UrlRecord()
    : flags_(static_cast<std::uint16_t>(kContentTypeUndecided | (kUrlNotLoaded << kLoadStatusShift))),
      fragments_(UrlFragment::Compare) {}

int UrlRecord::Create(const char* text, UrlRecord*& out) {
    return CreateInitialised(out, [text](UrlRecord& record) { return record.name_.Set(text); });
}

int UrlRecord::CreateFromIndexRecord(TaggedRecord& entry, void* context, UrlRecord*& out) {
    return CreateInitialised(out,
                             [&entry, context](UrlRecord& record) { return record.ReadFromIndex(entry, context); });
}

UrlRecord::~UrlRecord() {
    // Out of its table first, so the loading state does not file it back.
    if (table_) {
        if (GlobalUrlManager) {
            GlobalUrlManager->RemoveRecord(this);
        } else {
            // With no program manager the record unfiles itself, so the table keeps no pointer to
            // a destroyed record.
            table_->Remove(this);
        }
    }
    // The member is cleared before the delete, so anything the state's destructor asks of this
    // record finds no loading state.
    UrlLoadState* state = load_state_;
    load_state_ = nullptr;
    delete state;
}

bool UrlRecord::IsEmptyRecord() const {
    return IsEmptyUrlRecord(this);
}

const char* UrlRecord::GetKey() const {
    return name_.GetName(kUrlNameStoreKey);
}

// A status thrown by the loading state ends here: it is reported and answered with 0, the same
// answer as for a record without a state.
int UrlRecord::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!load_state_) return 0;
    try {
        return load_state_->OnMessage(message, first, second);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
        return 0;
    }
}

// Clamps at zero instead of wrapping: a count of 3 less 2 gives 1, and 3 less 5 gives 0.
std::uint32_t UrlRecord::DecUse(std::uint32_t n) {
    use_count_ = n >= use_count_ ? 0 : use_count_ - n;
    return use_count_;
}

UrlRecord* UrlRecord::GetFinalRecord(bool follow) {
    if (!follow) return this;
    UrlRecord* last = GetMovedToRecord(true);
    return last ? last : this;
}

// Null means the record leads nowhere else. For an alias the target is answered whatever to_end
// says; an alias without a target, or naming this record, falls through to the redirect.
UrlRecord* UrlRecord::GetMovedToRecord(bool to_end) {
    if (!load_state_) return nullptr;
    if (flags_ & kAttachedUrl) {
        // An alias reads its target's content.
        UrlHandle alias;
        GetAliasTarget(alias);
        if (!alias.IsEmpty() && alias.Record() != this) return alias.Record();
    }
    UrlHandle* target = load_state_->GetMovedToUrl(to_end);
    if (!target || target->IsEmpty()) return nullptr;
    return target->Record();
}

// Reads the type at the end of the redirects, whereas SetContentType writes to this record itself,
// so on a redirected record a type just set is not the one read back.
int UrlRecord::GetContentType() {
    return GetFinalRecord(true)->flags_ & kContentTypeMask;
}

void UrlRecord::SetContentType(int type) {
    flags_ = static_cast<std::uint16_t>((flags_ & ~kContentTypeMask) | (type & kContentTypeMask));
}

void UrlRecord::SetLoadStatus(int status) {
    // Masking after the shift keeps an oversized status from spilling into the neighbouring bits
    // of the flag word.
    flags_ = static_cast<std::uint16_t>((flags_ & ~kLoadStatusMask) |
                                        ((status << kLoadStatusShift) & kLoadStatusMask));
}

void UrlRecord::SetFlags(std::uint16_t bits, bool on) {
    // The content type and load status share this word, so their bits are stripped from the
    // request and can change only through their own setters.
    bits &= static_cast<std::uint16_t>(~(kContentTypeMask | kLoadStatusMask));
    flags_ = static_cast<std::uint16_t>(on ? flags_ | bits : flags_ & ~bits);
}

void UrlRecord::SetVisited(bool visited) {
    last_visited_ = visited ? CurrentVisitTime() : 0;
}

bool UrlRecord::IsVisitedRecently() {
    return IsVisitCurrent(last_visited_);
}

// Never answers null: when a fragment cannot be made or inserted, the shared empty one stands in.
// A use is added in every case, which ReleaseFragment takes back.
UrlFragment* UrlRecord::GetOrCreateFragment(const char* name) {
    auto* fragment = static_cast<UrlFragment*>(fragments_.Find(name));
    if (!fragment) {
        if (int status = UrlFragment::Create(name, fragment); status < 0) {
            MemoryManager::ReportStatus(status);
            fragment = EmptyUrlFragment();
        } else {
            try {
                fragments_.Insert(fragment);
            } catch (int) {
                delete fragment;
                fragment = EmptyUrlFragment();
            }
        }
    }
    fragment->AddUse();
    return fragment;
}

void UrlRecord::RemoveFragment(const char* name) {
    if (!name) return;
    if (SearchTreeItem* fragment = fragments_.Find(name)) fragments_.Remove(fragment, true);
}

void UrlRecord::ReleaseFragment(UrlFragment* fragment) {
    // The use is given back first, whatever follows. A recently visited fragment stays in the tree
    // even with no uses left, so its visit time is kept.
    if (fragment->DecUse(1) > 0 || IsEmptyUrlFragment(fragment) || fragment->IsVisitedRecently()) return;
    if (fragment->Node()) fragments_.Remove(fragment, true);
}

// Answers 1 when a state exists or was made, 0 for news types, the empty record or a failed
// creation.
int UrlRecord::EnsureLoadState() {
    if (load_state_) return 1;
    int type = name_.GetType();
    if (type == kUrlTypeNews || type == kUrlTypeNewsPost || IsEmptyRecord()) return 0;
    return MakeLoadState();
}

int UrlRecord::MakeLoadState() {
    auto* state = NewOrNull<UrlLoadState>(this);
    if (!state) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    try {
        state->Init();
    } catch (int) {
        delete state;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    // The state is attached only after Init succeeded, so a failure leaves the record as it was,
    // and before the record is filed in the cache table, which is for records with a state.
    load_state_ = state;
    if (GlobalUrlManager) GlobalUrlManager->FileInCacheTable(this);
    return 1;
}

void UrlRecord::DeleteLoadState() {
    UrlLoadState* old = load_state_;
    load_state_ = nullptr;
    delete old;
    SetFlags(kDocumentWritten | kTrustedPage | kAttachedUrl, false);
}

void UrlRecord::StopLoading(MessageDispatcher* dispatcher) {
    if (load_state_) load_state_->StopLoading(dispatcher);
}

int UrlRecord::FailLoading(int error) {
    // Sent through this record's OnMessage so that a status thrown while handling the failure is
    // caught there; the error is returned unchanged either way.
    if (load_state_ && load_state_->Handler())
        (void)OnMessage(MSG_COMM_FAILED, load_state_->Handler()->Id(), error);
    return error;
}

void UrlRecord::Access(bool visited) {
    if (visited) SetVisited(true);
    if (GlobalUrlManager) GlobalUrlManager->TouchRecord(this);
}

void UrlRecord::SetRangeStart(std::uint32_t first_byte) {
    UrlRecord* record = this;
    // Applies the start to each record along the redirects, making states where needed, and ends
    // at the first one that is not http or https. A chain A, B, A stops on returning to A; a loop
    // that bypasses the first record, such as A, B, C, B, is ended by the 64-step limit.
    for (int steps = 0; record && steps < 64; ++steps) {
        int type = record->name_.GetType();
        if (type != kUrlTypeHttp && type != kUrlTypeHttps) return;
        if (!record->EnsureLoadState()) return;
        LoadingInformation* info = record->load_state_->GetLoadingInformation();
        if (!info) return;
        info->range_start = first_byte;
        UrlHandle* next = info->MovedTo();
        record = next && next->Record() != this ? next->Record() : nullptr;
    }
}

void UrlRecord::WriteToIndex(TaggedRecord& entry, int flag) const {
    (void)flag;
    // The password is left out of the written text, so a record read back has a name without it.
    entry.AddStringField(nullptr, kUrlTextTag, name_.GetName(kUrlNameWithoutPassword));
    entry.AddIntegerField(nullptr, kLastVisitedTag, last_visited_, false);
    if (name_.IsPersisted()) entry.AddFlagField(nullptr, kPersistedTag);
    fragments_.Walk(nullptr, &entry);
}

int UrlRecord::ReadFromIndex(TaggedRecord& entry, void* context) {
    (void)context;
    ByteString text;
    // A field that is present but could not be read counts as out of memory; an absent one makes
    // the entry invalid.
    if (!entry.GetStringFieldInto(kUrlTextTag, text)) return entry.HasField(kUrlTextTag) ? kStatusOutOfMemory
                                                                                           : kStatusFailed;
    VELKA_RETURN_IF_FAILED(name_.Set(text.Text()));
    last_visited_ = entry.GetIntegerField(kLastVisitedTag);
    name_.SetMarks(UrlName::kPersisted, entry.HasField(kPersistedTag));
    for (TaggedRecord* sub = entry.FindField(UrlFragment::kIndexRecordTag); sub;
         sub = entry.FindNextField(sub, UrlFragment::kIndexRecordTag)) {
        sub->ParseSubRecords(nullptr);
        UrlFragment* fragment;
        // A fragment that cannot be read fails the whole record, while one that is outdated or
        // cannot be inserted is merely dropped.
        VELKA_RETURN_IF_FAILED(UrlFragment::CreateFromIndexRecord(*sub, fragment));
        if (!fragment->IsVisitedRecently()) {
            delete fragment;
            continue;
        }
        try {
            fragments_.Insert(fragment);
        } catch (int) {
            delete fragment;
            continue;
        }
        // A name read twice keeps its first fragment.
        if (!fragment->Node()) delete fragment;
    }
    return entry.HasField(kStoredTimeTag) ? RestoreLoadState(entry) : kStatusOk;
}

// Unlike MakeLoadState, this attaches the state without filing the record in the cache table, and
// hands a failure back as a status instead of reporting it.
int UrlRecord::RestoreLoadState(TaggedRecord& entry) {
    auto* state = NewOrNull<UrlLoadState>(this);
    if (!state) return kStatusOutOfMemory;
    try {
        state->ReadFromCacheRecord(entry, GlobalUrlManager ? GlobalUrlManager->CacheFolder() : nullptr);
    } catch (int status) {
        delete state;
        return status;
    }
    load_state_ = state;
    return kStatusOk;
}

}  // namespace velka
