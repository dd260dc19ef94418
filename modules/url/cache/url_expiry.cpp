// Whether stored content may be shown again, and the cache-header rules
// that the meta elements of a document apply.
#include <cstdlib>
#include <cstring>

#include "core/dates/date_parser.h"
#include "core/prefs/preference_store.h"
#include "platform/system/system_info.h"
#include "url/cache/cache_store.h"
#include "url/records/content_type.h"
#include "netbase/headers/header_parameter_list.h"
#include "url/hosts/host_record.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka {

namespace {

constexpr int kDefaultCheckMode = 2;
constexpr int kDefaultInterval = 5 * 3600;

// Internal pages that are always generated anew.
bool IsGeneratedPage(const char* path) {
    if (!path) return false;
    for (const char* name : {"cache", "history", "plugins", "about"})
        if (std::strcmp(path, name) == 0) return true;
    return false;
}

bool IsRedirectAnswer(int code) {
    return code == 300 || code == 301 || code == 302 || code == 303 || code == 307;
}

bool PreferenceOn(IntegerPref pref) {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(pref) != 0;
}

}  // namespace

// Decides whether the content must be fetched again. The first check that applies gives the
// answer, so their order is part of the result: a load still running answers false before the
// revalidate flag is looked at. A lenient call skips the revalidate flag and the unique-name,
// redirect and expiry checks, and leaves info->age out of the age, but the response code, the
// store and the age limit still count.
bool UrlRecord::IsExpired(bool inline_content, bool lenient) {
    // A finished load whose data is gone loses its load state here, so the next line reports it as
    // expired. Records with a unique name keep theirs.
    if (GetLoadStatus() == kUrlLoaded && !name_.IsUnique() && !HasStoredData()) DeleteLoadState();
    if (!load_state_) return true;
    UrlLoadState& state = *load_state_;
    int type = name_.GetType();
    std::uint32_t loaded_at = state.StoredTime();
    // Other schemes, and content without a stored time, are settled inside this block, since the
    // rules below need HTTP details and a load time.
    if ((type != kUrlTypeHttp && type != kUrlTypeHttps) || !loaded_at) {
        if (type == kUrlTypeInternal && IsGeneratedPage(name_.GetPath())) return true;
        if (state.Store() && type != kUrlTypeFile) return state.Store()->GetCacheType() == kCacheTypeLocalFile;
        return true;
    }
    std::uint32_t now = CurrentVisitTime();
    if (GetLoadStatus(true) == kUrlLoading) return false;
    if (!lenient && state.HasFlags(UrlLoadState::kRevalidate)) return true;
    LoadingInformation* info = state.Info();
    // This stands before the test for kUrlLoaded, so the result of a POST or PUT is kept even when
    // the load did not succeed.
    if (info && (info->Method() == LoadingInformation::kPost || info->Method() == LoadingInformation::kPut)) return false;
    if (GetLoadStatus(true) != kUrlLoaded) return true;
    if (!lenient && name_.IsUnique()) return true;
    bool redirect = state.GetMovedToUrl(false) != nullptr;
    if (!state.Store() && !redirect) return true;
    if (!info) return true;
    if (!IsRedirectAnswer(info->response_code) && info->response_code != 200 && info->response_code != 304) return true;
    if (!lenient && redirect &&
        PreferenceOn(inline_content ? kPrefAlwaysCheckRedirectImages : kPrefAlwaysCheckRedirect))
        return true;
    if (!state.Store() || state.Store()->GetCacheType() == kCacheTypeLocalFile) return true;
    if (!lenient) {
        // An expiry that still lies ahead does not settle the matter: the age limit further down
        // applies as well.
        if (info->expiry) {
            // A negative offset wraps in the cast, and the unsigned sum wraps back: 1000000 with
            // an offset of -3600 gives 996400.
            std::uint32_t bias = GlobalSystemInfo ? static_cast<std::uint32_t>(GlobalSystemInfo->GetTimezoneOffset()) : 0;
            if (now + bias > info->expiry) return true;
        } else if (HostRecord* host = name_.GetHostRecord(); host && host->HasBuiltInSuffix()) {
            return true;
        }
    }
    // With now 10000, loaded_at 4000 and info->age 600, the age is 6600 seconds, or 6000 for a
    // lenient call.
    std::uint32_t age = now - loaded_at + (lenient ? 0 : info->age);
    int kind = ExpiryClassOf(ContentTypeCode());
    int mode = kDefaultCheckMode;
    int interval = kDefaultInterval;
    if (GlobalPreferenceStore) {
        mode = GlobalPreferenceStore->GetCachePrefs().modification[kind];
        interval = GlobalPreferenceStore->GetCachePrefs().expiry_seconds[kind];
    }
    // Only mode 2 looks at the age; mode 1 expires the content at once and other modes keep it.
    // Without a preference store the limit is 18000 seconds, so an age of 6600 is still fresh.
    if (mode == 2) return age > static_cast<std::uint32_t>(interval);
    return mode == 1;
}

void UrlLoadState::HandleExpiresHeader(const char* text) {
    if (!info_ || !text) return;
    // The first expiry set is kept, whether it came from here or from a max-age.
    if (info_->expiry) return;
    info_->expiry = static_cast<std::uint32_t>(ParseHttpDate8(text));
    if (!info_->expiry) SetFlags(kRevalidate, true);
}

void UrlLoadState::HandlePragmaHeader(const char* text) {
    if (!info_ || !text) return;
    HeaderParameterList parameters;
    if (parameters.Parse(text, HeaderParameterList::kSplitAtComma | HeaderParameterList::kUnquoteValues) < 0) return;
    if (parameters.GetParameter("no-cache", HeaderParameterList::kWithoutValue)) SetFlags(kRevalidate, true);
}

void UrlLoadState::HandleCacheControlHeader(const char* text) {
    if (!info_ || !text) return;
    HeaderParameterList parameters;
    if (parameters.Parse(text, HeaderParameterList::kSplitAtComma | HeaderParameterList::kUnquoteValues) < 0) return;
    if (parameters.GetParameter("no-cache", HeaderParameterList::kWithoutValue)) {
        SetFlags(kRevalidate, true);
        // "private" has an effect only together with "no-cache".
        if (parameters.GetParameter("private", HeaderParameterList::kWithoutValue) && GlobalUrlManager)
            GlobalUrlManager->MakeRecordUnique(record_);
    }
    if (parameters.GetParameter("no-store", HeaderParameterList::kWithoutValue)) SetFlags(kNoStore, true);
    if (const HeaderParameter* max_age = parameters.GetParameter("max-age", HeaderParameterList::kWithValue)) {
        // strtol answers 0 for text without a leading number, so such a value asks for
        // revalidation just as "max-age=0" does.
        long seconds = std::strtol(max_age->Value(), nullptr, 10);
        if (seconds == 0) SetFlags(kRevalidate, true);
        // With a stored time of 1000000, "max-age=3600" gives an expiry of 1003600.
        if (!info_->expiry) info_->expiry = stored_time_ + static_cast<std::uint32_t>(seconds);
    }
}

}  // namespace velka
