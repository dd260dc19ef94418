#include "documents/document/embed_action.h"

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_text.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

// Extensions are looked up by at most their first three characters (jpeg
// as jpe), as the viewers table lists them.
constexpr std::size_t kExtensionLength = 3;

// Whether the server's type may decide: any specific type, and the two
// types servers send for anything when the user trusts the server's types.
bool ServerTypeDecides(const std::u16string& type, bool ignore_trust) {
    if (type.empty()) return false;
    if (!ignore_trust && IntegerPrefOrDefault(kPrefTrustServerTypes)) return true;
    return !EqualIgnoringAsciiCase(type, u"application/octet-stream") && !EqualIgnoringAsciiCase(type, u"text/plain");
}

// The extension of the URL's last path segment, cut to three characters;
// empty when it has none.
int ShortExtension(const UrlHandle& url, std::u16string& extension) {
    extension.clear();
    if (url.IsEmpty()) return kStatusOk;
    try {
        const UniText text = url.Record()->Name().GetUniFileExtension();
        if (!text.IsEmpty()) extension.assign(text.Text()).resize(std::min(extension.size(), kExtensionLength));
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

}  // namespace

int DecideEmbedAction(const UrlHandle& url, const char16_t*& handler, std::u16string& mime_type, bool wants_handler,
                      int& action, bool ignore_trust) {
    action = ViewerList::kNoAction;
    handler = nullptr;
    const ViewerList* viewers = GlobalViewerList;
    if (!viewers) return kStatusOk;
    if (ServerTypeDecides(mime_type, ignore_trust)) {
        action = viewers->GetActionForType(mime_type.c_str());
        if (action == Viewer::kActionPlugin || wants_handler) handler = viewers->GetHandlerForType(mime_type.c_str());
    }
    if (action != ViewerList::kNoAction) return kStatusOk;
    std::u16string extension;
    VELKA_RETURN_IF_FAILED(ShortExtension(url, extension));
    const Viewer* viewer = extension.empty() ? nullptr : viewers->GetViewerAt(viewers->FindViewerByExtension(extension.c_str()));
    if (!viewer) return kStatusOk;
    action = viewer->action;
    try {
        mime_type = viewer->mime_type;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    if (action == Viewer::kActionPlugin || wants_handler) handler = viewers->GetHandlerAt(viewer->index);
    return kStatusOk;
}

}  // namespace velka
