// Response values of a record that documents use: the Refresh of the final
// record and the Content-Location that may serve as the document's base.
#include "core/memory/memory_manager.h"
#include "url/loading/loading_information.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

LoadingInformation* InformationOf(UrlRecord* record) {
    return record && record->LoadState() ? record->LoadState()->Info() : nullptr;
}

}  // namespace

const char* UrlRecord::GetRefreshUrl() {
    LoadingInformation* info = InformationOf(GetFinalRecord(true));
    return info ? info->refresh_url.Text() : nullptr;
}

int UrlRecord::GetRefreshDelay() {
    LoadingInformation* info = InformationOf(GetFinalRecord(true));
    return info ? info->refresh_delay : -1;
}

void UrlRecord::GetContentBaseUrl(UrlHandle& out) {
    out = UrlHandle();
    LoadingInformation* info = InformationOf(this);
    if (!info || info->content_location.IsEmpty() || !GlobalUrlManager) return;
    UrlHandle self(this, nullptr);
    UrlHandle base;
    GlobalUrlManager->GetRelativeUrlFrom8Bit(self, info->content_location.Text(), true, base);
    if (base.IsEmpty()) return;
    // Only a trusted page may take its base from another server.
    const UrlName& target = base.Record()->Name();
    if (!(flags_ & kTrustedPage) &&
        (target.GetType() != name_.GetType() || target.GetHostRecord() != name_.GetHostRecord() ||
         target.GetPort() != name_.GetPort())) {
        info->content_location.Free();
        return;
    }
    out = base;
}

}  // namespace velka
