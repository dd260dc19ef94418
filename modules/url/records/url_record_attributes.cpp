// The loading attributes of a record and its load state: getters answer a
// neutral value without load state, setters make what they need.
#include <cstdio>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "url/cache/cache_store.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/loading/multipart_parser.h"
#include "url/upload/upload_element.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Bounds the walk in SetOctetStreamRetyped, which recognises only a return to its starting record.
// A loop that closes further along, such as A to B to C to B, ends by this count.
constexpr int kMaxChainSteps = 64;

// Answers 3 while there is no preference store, so callers need not test for one.
int CurrentUserAgentMode() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().user_agent_identity : 3;
}

}  // namespace

// Request side.

void UrlRecord::SetHttpMethod(int method) {
    if (!EnsureLoadState()) return;
    if (LoadingInformation* info = load_state_->GetLoadingInformation()) info->SetMethod(method);
}

int UrlRecord::SetHttpData(const char* body, bool has_body, bool body_option) {
    // A record that gets no loading state keeps nothing and still answers kStatusOk, so 0 does not
    // prove that the body was stored.
    if (!EnsureLoadState()) return kStatusOk;
    LoadingInformation* info = load_state_->GetLoadingInformation();
    if (!info) return kStatusOutOfMemory;
    // Both flags are set before the body is stored, so they keep their new values even when
    // SetBodyData answers a failure.
    info->SetFlags(LoadingInformation::kHasBody, has_body);
    info->SetFlags(LoadingInformation::kBodyOption, body_option);
    return info->SetBodyData(body);
}

void UrlRecord::SetHttpUpload(UploadElement* upload, bool has_body) {
    // Ownership of the upload passes in on every path: without loading information it is deleted
    // here, so the caller must not touch it after the call.
    LoadingInformation* info = EnsureLoadState() ? load_state_->GetLoadingInformation() : nullptr;
    if (!info) {
        delete upload;
        return;
    }
    info->SetUpload(upload);
    info->SetFlags(LoadingInformation::kHasBody, has_body);
}

int UrlRecord::SetRequestContentType(const char* text) {
    if (!EnsureLoadState()) return kStatusOk;
    LoadingInformation* info = load_state_->GetLoadingInformation();
    return info ? info->body_content_type.SetText(text) : kStatusOutOfMemory;
}

void UrlLoadState::SetRequestOption(bool on) {
    if (!IsHttpType(record_->Name().GetType())) return;
    if (LoadingInformation* info = GetLoadingInformation()) info->SetFlags(LoadingInformation::kRequestOption, on);
}

// Reads as on while there is no loading information; the getter makes none.
int UrlLoadState::GetRequestOption() const {
    return !info_ || info_->HasFlags(LoadingInformation::kRequestOption) ? 1 : 0;
}

namespace {

// The mailto fields of the record, made on the first setter; null for other
// URLs or when they cannot be made.
MailtoFields* MailtoFieldsOf(UrlRecord& record) {
    // The type is tested first, so a call for another kind of URL does not create a loading state
    // as a side effect.
    if (record.Name().GetType() != kUrlTypeMailto || !record.EnsureLoadState()) return nullptr;
    UrlLoadState* state = record.LoadState();
    // Extras of another kind answer null to AsMailto; they are then replaced by new mailto fields.
    if (!state->Extras() || !state->Extras()->AsMailto()) {
        auto* fields = NewOrNull<MailtoFields>();
        if (!fields) {
            // Reported here because SetMailtoUpload has no status to hand back to its caller.
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return nullptr;
        }
        state->SetExtras(fields);
    }
    return state->Extras()->AsMailto();
}

// The member pointer picks the field, so the four text setters share one path.
int SetMailtoText(UrlRecord& record, ByteText MailtoFields::*field, const char* text) {
    // MailtoFieldsOf answers null both for other URL types and for failure. Testing the type here
    // first keeps a URL that is not mailto from being answered as out of memory.
    if (record.Name().GetType() != kUrlTypeMailto) return kStatusOk;
    MailtoFields* fields = MailtoFieldsOf(record);
    return fields ? (fields->*field).SetText(text) : kStatusOutOfMemory;
}

}  // namespace

int UrlRecord::SetMailtoTo(const char* text) {
    return SetMailtoText(*this, &MailtoFields::to, text);
}

int UrlRecord::SetMailtoSender(const char* text) {
    return SetMailtoText(*this, &MailtoFields::sender, text);
}

int UrlRecord::SetMailtoSubject(const char* text) {
    return SetMailtoText(*this, &MailtoFields::subject, text);
}

int UrlRecord::SetMailtoBody(const char* text) {
    return SetMailtoText(*this, &MailtoFields::body, text);
}

void UrlRecord::SetMailtoUpload(UploadElement* upload) {
    if (MailtoFields* fields = MailtoFieldsOf(*this))
        fields->SetUpload(upload);
    else
        delete upload;
}

void UrlRecord::SetContainerUrlName(const char* text) {
    LoadingInformation* info = EnsureLoadState() ? load_state_->GetLoadingInformation() : nullptr;
    // This is the same text that GetContentBaseUrl resolves as the document's base. The setter
    // returns nothing, so a failed copy is reported instead.
    if (info && info->content_location.SetText(text) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

// Content and store.

ContentReader* UrlRecord::CreateContentReader(MessageDispatcher* consumer, bool follow) {
    UrlLoadState* state = GetFinalRecord(follow)->load_state_;
    return state ? state->CreateContentReader(consumer, false, true, nullptr) : nullptr;
}

std::uint32_t UrlRecord::GetContentSize(bool follow) {
    UrlLoadState* state = GetFinalRecord(follow)->load_state_;
    return state ? state->GetContentSize() : 0;
}

bool UrlRecord::HasStoredData() {
    // Looks at this record's own store and does not follow redirects, unlike the content getters
    // around it.
    return load_state_ && load_state_->Store() && load_state_->Store()->HasData();
}

const char16_t* UrlRecord::GetCacheFileName() {
    UrlLoadState* state = GetFinalRecord(true)->load_state_;
    return state ? state->GetCacheFileName() : nullptr;
}

std::u16string UrlRecord::GetCacheFilePath(bool follow) {
    UrlLoadState* state = GetFinalRecord(follow)->load_state_;
    return state ? state->GetCacheFilePath() : std::u16string();
}

int UrlRecord::PrepareContentFile(bool follow, int charset_option, bool decode_content_coding) {
    UrlLoadState* state = GetFinalRecord(follow)->load_state_;
    // 0 is also the answer without loading state, so it does not by itself mean that a file
    // exists.
    return state ? state->PrepareContentFile(charset_option, decode_content_coding) : 0;
}

// Response side.

std::uint32_t UrlRecord::GetStoredTime(bool follow) {
    UrlLoadState* state = GetFinalRecord(follow)->load_state_;
    return state ? state->StoredTime() : 0;
}

int UrlRecord::GetHttpResponseCode() {
    UrlLoadState* state = GetFinalRecord(true)->load_state_;
    return state ? state->GetResponseCode() : 0;
}

int UrlLoadState::GetResponseCode() const {
    return info_ ? info_->response_code : 0;
}

bool UrlRecord::IsContentCut() {
    UrlLoadState* state = GetFinalRecord(true)->load_state_;
    LoadingInformation* info = state ? state->Info() : nullptr;
    return info && info->HasFlags(LoadingInformation::kContentCut);
}

bool UrlLoadState::IsAttachment() const {
    return info_ && info_->HasFlags(LoadingInformation::kAttachment);
}

int UrlLoadState::MustRevalidate() const {
    return info_ && info_->HasFlags(LoadingInformation::kMustRevalidate) ? 1 : 0;
}

bool UrlLoadState::IsUserAgentUnchanged() const {
    // Without loading information there is no mode to compare with, which counts as unchanged.
    return info_ ? info_->IsUserAgentUnchanged() : true;
}

const char16_t* UrlRecord::GetSecurityText() {
    return load_state_ ? load_state_->SecurityText() : nullptr;
}

int UrlRecord::GetSecurityLevel() {
    return load_state_ ? load_state_->SecurityLevel() : UrlLoadState::kSecurityUnknown;
}

int UrlRecord::GetUserAgentMode() {
    // Reads this record's own information; a redirect target may have been loaded with another
    // mode.
    LoadingInformation* info = load_state_ ? load_state_->Info() : nullptr;
    return info ? info->GetUserAgentMode() : CurrentUserAgentMode();
}

int UrlRecord::GetHostUserAgentMode() {
    HostRecord* host = name_.GetHostRecord();
    // An identity of 0 means the host has no mode of its own.
    return host && host->UserAgentIdentity() ? host->UserAgentIdentity() : CurrentUserAgentMode();
}

void UrlRecord::GetReferrer(UrlHandle& out) {
    LoadingInformation* info = load_state_ ? load_state_->Info() : nullptr;
    out = info ? info->referrer : UrlHandle();
}

void UrlRecord::SetOctetStreamRetyped(bool on) {
    UrlRecord* record = this;
    // Ends at the first record without loading state, so records behind it are not marked.
    for (int steps = 0; record && record->load_state_ && steps < kMaxChainSteps; ++steps) {
        record->load_state_->SetFlags(UrlLoadState::kOctetStreamRetyped, on);
        LoadingInformation* info = record->load_state_->Info();
        UrlHandle* next = info ? info->MovedTo() : nullptr;
        // Stops when the chain returns to its start: for A to B to A, A and B are each marked
        // once.
        record = next && next->Record() != this ? next->Record() : nullptr;
    }
}

// Names and visits.

const char16_t* UrlRecord::GetUniName(bool follow, int mode) {
    return GetFinalRecord(follow)->name_.GetUniName(mode);
}

int UrlRecord::GetHostRecordAndPort(char* buffer, int size, bool with_port) {
    int type = name_.GetType();
    bool hostless = type == 1 || type == kUrlTypeFile || type == kUrlTypeEmptyName || type == kUrlTypeInternal ||
                    type == kUrlTypeJavascript || (type >= kUrlTypeNewsAtt && type <= kUrlTypeCid) ||
                    type >= kUrlTypeNokia;
    const char* host = name_.GetHostName();
    // These refusals leave the buffer untouched, so a caller may read it only after an answer of
    // 1.
    if (hostless || !buffer || size <= 0 || !host || !*host) return 0;
    int port = name_.GetWrittenPort();
    int written;
    // With a written port of 0 the host stands alone, even when the port was asked for.
    if (with_port && port) {
        char separator = type == kUrlTypeTelnet || type == kUrlTypeTn3270 ? ' ' : ':';
        written = std::snprintf(buffer, static_cast<std::size_t>(size), "%s%c%u", host, separator,
                                static_cast<unsigned>(port));
    } else {
        written = std::snprintf(buffer, static_cast<std::size_t>(size), "%s", host);
    }
    // snprintf answers the full length wanted, without the terminating zero. "example.com:8080"
    // has 16 characters: size 17 fits, while size 16 would cut the last digit, so 16 >= 16 empties
    // the buffer and no shortened host or port is passed on.
    if (written < 0 || written >= size) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

void UrlRecord::SetErrorDetail(const char16_t* text) {
    int type = name_.GetType();
    // EnsureLoadState refuses news URLs, so an error text for them needs MakeLoadState, which
    // ignores the type.
    bool news = type == kUrlTypeNews || type == kUrlTypeNewsPost;
    if (!text) {
        // For news URLs the state goes together with the text, and the next test then returns. For
        // other URLs the state stays and the null text is passed on to it.
        if (news) DeleteLoadState();
        if (!load_state_) return;
    } else if (!load_state_ && !(news ? MakeLoadState() : EnsureLoadState())) {
        return;
    }
    if (load_state_->SetErrorDetail(text) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

// Multipart, aliases and attached text.

void UrlRecord::SetHoldNextPart(bool hold) {
    if (UrlLoadState* state = GetFinalRecord(true)->load_state_) state->SetHoldNextPart(hold);
}

void UrlLoadState::SetHoldNextPart(bool hold) {
    if (!info_ || !info_->HasFlags(LoadingInformation::kMultipartActive)) return;
    // The old value is read before the flag changes, since only a real release, from held to not
    // held, may switch parts. The new value is stored before SwitchToNewPart runs, so the hold is
    // already off by then.
    bool was_held = info_->HasFlags(LoadingInformation::kHoldNextPart);
    info_->SetFlags(LoadingInformation::kHoldNextPart, hold);
    if (was_held && !hold && !info_->HasFlags(LoadingInformation::kReplacementPending)) SwitchToNewPart();
}

int UrlLoadState::GetAliasNumber() const {
    AliasInfo* alias = extras_ ? extras_->AsAlias() : nullptr;
    return alias ? alias->number : 0;
}

namespace {

// The alias extras of the record, made when missing; null when they cannot
// be made.
AliasInfo* AliasInfoOf(UrlRecord& record) {
    // Null also covers records that get no loading state; both callers answer it with
    // kStatusOutOfMemory.
    if (!record.EnsureLoadState()) return nullptr;
    UrlLoadState* state = record.LoadState();
    if (!state->Extras() || !state->Extras()->AsAlias()) {
        auto* alias = NewOrNull<AliasInfo>();
        if (!alias) return nullptr;
        state->SetExtras(alias);
    }
    return state->Extras()->AsAlias();
}

}  // namespace

int UrlRecord::SetAlias(const UrlHandle& target) {
    if (GetLoadStatus() != kUrlNotLoaded) return kStatusFailed;
    // Drops an earlier alias with its attached text and clears kAttachedUrl, so an empty target
    // simply removes the alias. It must come before the new alias is made and the flag is set, or
    // both would be lost.
    DeleteLoadState();
    if (target.IsEmpty()) return kStatusOk;
    AliasInfo* alias = AliasInfoOf(*this);
    if (!alias) return kStatusOutOfMemory;
    alias->target = target;
    SetFlags(kAttachedUrl, true);
    return kStatusOk;
}

void UrlRecord::GetAliasTarget(UrlHandle& out) {
    AliasInfo* alias = load_state_ && load_state_->Extras() ? load_state_->Extras()->AsAlias() : nullptr;
    // The flag is needed as well as the extras, because AddAttachedText can make an AliasInfo that
    // has no target.
    out = alias && (flags_ & kAttachedUrl) ? alias->target : UrlHandle();
}

int UrlRecord::AddAttachedText(const char16_t* text, bool append) {
    AliasInfo* alias = AliasInfoOf(*this);
    if (!alias) return kStatusOutOfMemory;
    if (!append) alias->attached_text.Empty();
    VELKA_RETURN_IF_FAILED(alias->attached_text.AppendText(text ? text : u""));
    // Each call ends its text with a line end: "a" then "b" appended gives "a", CR LF, "b", CR LF.
    // The test is on the whole text, so appending null to existing text still adds a line end,
    // while null without append leaves it empty.
    if (!alias->attached_text.IsEmpty()) VELKA_RETURN_IF_FAILED(alias->attached_text.AppendText(u"\r\n"));
    return kStatusOk;
}

int UrlRecord::GetAttachedText(UniString& out) {
    AliasInfo* alias = load_state_ && load_state_->Extras() ? load_state_->Extras()->AsAlias() : nullptr;
    // No attached text is not a failure: the output is emptied so that no old value remains, and
    // no loading state is made.
    if (!alias) {
        out.Empty();
        return kStatusOk;
    }
    return out.Set(alias->attached_text);
}

}  // namespace velka
