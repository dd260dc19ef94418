/*
 * Manages what a load's request and response data own: upload, moved-to handle, multipart parser,
 * challenge record and body bytes. Setters that take over a pointer delete the former object
 * unless it is the same one. The user-agent identity is packed into the flags word at construction
 * and can later be compared with the current preferences. A moved-to target may wait as text until
 * GetMovedTo turns it into a handle.
 */
#include "url/loading/loading_information.h"

#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/loading/multipart_parser.h"
#include "url/loading/proxy_auth_record.h"
#include "url/upload/upload_element.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The user-agent identity in force: mode and version.
void CurrentUserAgent(int& mode, int& version) {
    // These values hold while no preference store exists.
    mode = 3;
    version = 1;
    if (!GlobalPreferenceStore) return;
    mode = GlobalPreferenceStore->GetNetworkPrefs().user_agent_identity;
    version = GlobalPreferenceStore->GetNetworkPrefs().user_agent_version_code;
}

}  // namespace

// The flags word needs its value before SetUserAgent runs, since that keeps all bits outside the
// two identity fields.
LoadingInformation::LoadingInformation() : flags_(kRequestOption) {
    int mode;
    int version;
    CurrentUserAgent(mode, version);
    SetUserAgent(mode, version);
}

LoadingInformation::~LoadingInformation() {
    delete moved_to_;
    delete multipart_;
    delete upload_;
    delete proxy_auth_;
    ClearBodyData();
    links_.DeleteAll();
}

void LoadingInformation::SetUserAgent(int mode, int version) {
    // Mode takes three bits from bit 12 and version four from bit 15: mode 3 with version 1 adds
    // 0x3000 and 0x8000. Larger values are cut to their field.
    flags_ = (flags_ & ~(kUserAgentModeMask | kUserAgentVersionMask)) |
             ((static_cast<std::uint32_t>(mode) << kUserAgentModeShift) & kUserAgentModeMask) |
             ((static_cast<std::uint32_t>(version) << kUserAgentVersionShift) & kUserAgentVersionMask);
}

bool LoadingInformation::IsUserAgentUnchanged() const {
    int mode;
    int version;
    CurrentUserAgent(mode, version);
    // The current values are cut to the same widths as the stored ones, or a larger value would
    // never compare equal.
    return (mode & 7) == GetUserAgentMode() && (version & 0xF) == GetUserAgentVersion();
}

void LoadingInformation::ClearBodyData() {
    if (char* body = body_data_.Text()) std::memset(body, 0, std::strlen(body));
    body_data_.Free();
}

int LoadingInformation::SetBodyData(const char* data) {
    // The old bytes are wiped before the copy, so data must not point into the body held here.
    ClearBodyData();
    return body_data_.SetText(data);
}

void LoadingInformation::SetUpload(UploadElement* upload) {
    if (upload == upload_) return;
    delete upload_;
    upload_ = upload;
}

UploadElement* LoadingInformation::TakeUpload() {
    // Ownership passes to the caller; the member is emptied so that the destructor does not delete
    // the element too.
    UploadElement* upload = upload_;
    upload_ = nullptr;
    return upload;
}

int LoadingInformation::SetMovedTo(const UrlHandle* target) {
    // The old handle goes before the new one is copied, so target must not be the handle kept
    // here.
    delete moved_to_;
    moved_to_ = nullptr;
    if (!target || target->IsEmpty()) return kStatusOk;
    moved_to_ = NewOrNull<UrlHandle>(*target);
    return moved_to_ ? kStatusOk : kStatusOutOfMemory;
}

UrlHandle* LoadingInformation::GetMovedTo(UrlRecord* record) {
    if (moved_to_ || moved_to_text.IsEmpty() || !GlobalUrlManager) return moved_to_;
    // A target kept as text (restored from the cache index) is resolved on
    // the first request, its fragment split off at the first "#".
    char* text = moved_to_text.Text();
    // The text is cut in place for the lookup and mended afterwards: page#top resolves page with
    // fragment top, while a bare trailing hash passes no fragment.
    char* hash = std::strchr(text, '#');
    if (hash) *hash = 0;
    UrlHandle target;
    GlobalUrlManager->GetUrlWithParentFrom8Bit(UrlHandle(record, nullptr), text, hash && hash[1] ? hash + 1 : nullptr,
                                            false, target);
    if (hash) *hash = '#';
    if (target.IsEmpty()) return nullptr;
    // On failure the text is kept, so a later call can try again.
    if (int status = SetMovedTo(&target); status < 0) {
        MemoryManager::ReportStatus(status);
        return nullptr;
    }
    // The target's record takes over this load's range start.
    target.Record()->SetRangeStart(range_start);
    moved_to_text.Free();
    return moved_to_;
}

void LoadingInformation::SetMultipartParser(MultipartParser* parser) {
    if (parser == multipart_) return;
    delete multipart_;
    multipart_ = parser;
}

int LoadingInformation::EnsureProxyAuthRecord() {
    if (!proxy_auth_) proxy_auth_ = NewOrNull<ProxyAuthRecord>();
    return proxy_auth_ ? 1 : 0;
}

void LoadingInformation::ReleaseProxyAuthRecord() {
    delete proxy_auth_;
    proxy_auth_ = nullptr;
}

}  // namespace velka
