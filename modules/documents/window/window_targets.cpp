// Finding the target window of a navigation: by name, by frame, or a new
// window, with the same-origin rule that keeps pages of one site from
// loading into the windows and frames of another.

#include <cstring>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/keyword_match.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/window/window_manager.h"
#include "url/hosts/built_in_host_suffix.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

constexpr int kHttpPort = 80;
constexpr int kNoFrame = -1;
// Windows of this type are never the target of a targeted load.
constexpr int kUntargetableType = 6;
// Windows of this type do not take links whose target is not found.
constexpr int kIgnoreTargetExemptType = 10;

const char* HostOf(const UrlHandle& url) {
    const char* host = url.IsEmpty() ? nullptr : url.Record()->Name().GetHostName();
    // A missing or empty host counts as "localhost", so the callers get a text that strcmp can
    // take.
    return host && *host ? host : "localhost";
}

int PortOf(const UrlHandle& url) {
    if (url.IsEmpty()) return 0;
    const UrlName& name = url.Record()->Name();
    int port = name.GetWrittenPort();
    // A written port wins. For http, no written port gives 80, so an address with :80 and the same
    // one without it compare equal; other types keep 0.
    if (port == 0 && name.GetType() == kUrlTypeHttp) return kHttpPort;
    return port;
}

// Hosts that the origin rule lets every page target: those ending in the
// built-in host suffix.
bool IsBuiltInSite(const UrlHandle& url) {
    const char* suffix = BuiltInHostSuffix();
    // An empty suffix must be refused here, since it would match the end of every host.
    if (!suffix || !*suffix || url.IsEmpty()) return false;
    const char* host = url.Record()->Name().GetHostName();
    if (!host) return false;
    std::size_t host_length = std::strlen(host);
    std::size_t suffix_length = std::strlen(suffix);
    // Compares the tail of the host. With a host of 12 characters and a suffix of 8, the
    // comparison starts at offset 4; the length check before it keeps that offset from going below
    // the start.
    return host_length >= suffix_length && std::strcmp(host + host_length - suffix_length, suffix) == 0;
}

}  // namespace

// Host, port and type must all agree. An empty URL counts as host "localhost", port 0 and
// kUrlTypeNone, so it differs from an http URL on localhost, whose port is 80.
bool WindowManager::IsSameOrigin(const UrlHandle& first, const UrlHandle& second) {
    if (std::strcmp(HostOf(first), HostOf(second)) != 0) return false;
    if (PortOf(first) != PortOf(second)) return false;
    int first_type = first.IsEmpty() ? kUrlTypeNone : first.Record()->Name().GetType();
    int second_type = second.IsEmpty() ? kUrlTypeNone : second.Record()->Name().GetType();
    return first_type == second_type;
}

BrowserWindow* WindowManager::FindWindowByName(BrowserWindow* window, const char16_t* name, int& frame_id,
                                               bool create) {
    // No name means the caller's own window as a whole; a new one is opened only when there is no
    // such window and create allows it.
    if (!name) {
        frame_id = kNoFrame;
        if (window || !create) return window;
        return OpenWindow(-1, 0, 0, -1, -1, nullptr);
    }
    for (BrowserWindow* candidate = FirstWindow(); candidate; candidate = NextWindow(candidate)) {
        if (candidate->GetName() && UniEquals(candidate->GetName(), name)) return candidate;
        DocumentBase* document = candidate->GetCurrentDocument();
        if (!document) continue;
        // The name is reset for each candidate because ResolveTargetName may change it. A null
        // name afterwards means that this document resolved it and frame_id holds the frame.
        const char16_t* resolved = name;
        document->ResolveTargetName(resolved, frame_id);
        if (!resolved) return candidate;
    }
    // With this preference set, a name that was not found leads back to the calling window, even
    // when create is true.
    if (IntegerPrefOrDefault(kPrefIgnoreTarget) && window && window->GetType() != kIgnoreTargetExemptType) return window;
    if (!create) return nullptr;
    frame_id = kNoFrame;
    BrowserWindow* made = OpenWindow(-1, 0, 0, -1, -1, nullptr);
    // Naming the window lets the next lookup of the same name find it again. If the name cannot be
    // stored, the error is reported and the window is still returned.
    if (made && made->SetName(name) < 0) made->ReportError(kStatusOutOfMemory);
    return made;
}

// Two documents can grant access: the one shown in the target and the one that contains it, which
// is the parent document for a frame and the opener's document for a whole window. A page may thus
// still steer a window it opened after that window has moved on to another site. Without a
// requesting document the answer is false.
bool WindowManager::MayTarget(DocumentBase* requesting, BrowserWindow* target, int frame_id) const {
    DocumentBase* target_document = target->GetCurrentDocument();
    DocumentHolder* frame = target_document && frame_id >= 0 ? target_document->GetHolderForFrameId(frame_id) : nullptr;
    DocumentBase* shown = frame ? frame->GetCurrentDocument() : target_document;
    DocumentBase* container = frame ? frame->ParentDocument() : target->GetOpenerDocument();
    UrlHandle first = shown ? shown->Url() : UrlHandle();
    UrlHandle second = container ? container->Url() : UrlHandle();
    if (!requesting) return false;
    if (IsSameOrigin(requesting->Url(), first) || IsSameOrigin(requesting->Url(), second)) return true;
    return IsBuiltInSite(second);
}

int WindowManager::OpenUrl(const UrlHandle& url, BrowserWindow* window, DocumentBase* document, int frame_id,
                           const char16_t* target_name, bool flagged, bool new_window, int feature_flag,
                           int option) {
    DocumentBase* requesting = document;
    // The frame id may belong to a frame anywhere in the page, so the search starts from the top
    // document. The result supplies the referrer and the origin for the checks below.
    if (frame_id != kNoFrame && document) requesting = document->GetTopDocument()->GetDocumentForFrameId(frame_id);
    BrowserWindow* target = window ? window->GetTargetWindow() : nullptr;
    int target_frame = kNoFrame;
    bool named = false;
    // The order decides: a target window set on the calling window wins over everything, then the
    // wish for a new window, then the target name, and last the requesting frame itself.
    if (target) {
        target_frame = kNoFrame;
    } else if (new_window) {
        target = nullptr;
    } else if (target_name && *target_name) {
        named = true;
        const char16_t* name = target_name;
        target_frame = requesting ? requesting->FrameId() : kNoFrame;
        if (requesting) requesting->ResolveTargetName(name, target_frame);
        // A name still left after ResolveTargetName was not found in the requesting page, so all
        // windows are searched. When it was resolved, the target is the calling window, except for
        // kNewWindowFrame, which leaves the target null and so leads to a new window.
        if (name) {
            target = FindWindowByName(window, name, target_frame, false);
        } else if (target_frame != kNewWindowFrame) {
            target = window;
        }
    } else {
        target = window;
        target_frame = requesting ? requesting->FrameId() : frame_id;
    }
    // Only targets reached by name are checked. A refused load is not dropped but goes to a fresh
    // window with the calling window as opener.
    if (named && target && !MayTarget(requesting, target, target_frame)) {
        target = OpenWindow(feature_flag == 1 ? 1 : -1, 0, 0, -1, -1, window);
        target_frame = kNoFrame;
    }
    UrlHandle referrer = requesting ? requesting->Url() : UrlHandle();
    DocumentHolder* holder = target && target->GetType() != kUntargetableType ? target->GetDocumentHolder(target_frame)
                                                                          : nullptr;
    if (holder) {
        // The pending URL is stored before the message is posted, because the message only tells
        // the target's frame to load what is pending.
        holder->SetPendingUrl(url, referrer, 0, flagged);
        UrlRecord* record = url.IsEmpty() ? nullptr : url.Record()->GetFinalRecord(true);
        target->GetMessageDispatcher()->PostMessage(flagged ? MSG_LOAD_PENDING_URL_FLAGGED : MSG_LOAD_PENDING_URL,
                                                  reinterpret_cast<std::uintptr_t>(record), holder->GetFrameId());
        return 0;
    }
    // Reached when there is no target, its type cannot be targeted or it has no holder for the
    // frame.
    return PostNewWindowRequest(url, referrer, target_name, feature_flag, flagged, window, requesting, option);
}

int WindowManager::PostNewWindowRequest(const UrlHandle& url, const UrlHandle& referrer, const char16_t* target_name,
                                        int feature_flag, bool flagged, BrowserWindow* window,
                                        DocumentBase* document, int option) {
    auto* request = new (std::nothrow) OpenUrlRequest;
    // Deleting a null request is harmless, so both ways of running out of memory share this exit.
    if (!request || (target_name && request->target_name.SetText(target_name) < 0)) {
        delete request;
        return kStatusOutOfMemory;
    }
    request->url = url;
    request->referrer = referrer;
    request->feature_flag = feature_flag;
    request->flagged = flagged;
    // The opener travels as an id and not as a pointer, since its window may be closed before the
    // message is handled. Ids start at 1, so 0 finds no window.
    request->opener_window_id = window ? window->Id() : 0;
    request->opener_frame_id = document ? document->FrameId() : 0;
    request->option = option;
    // A posted request belongs to OnMessage; one that could not be posted is still owned here and
    // must be deleted.
    if (!GlobalDispatcher ||
        !GlobalDispatcher->PostMessage(MSG_OPEN_IN_NEW_WINDOW, 0, reinterpret_cast<std::intptr_t>(request))) {
        delete request;
        return kStatusFailed;
    }
    return 0;
}

int WindowManager::OnMessage(unsigned message, std::uintptr_t, std::intptr_t second) {
    if (message != MSG_OPEN_IN_NEW_WINDOW || !second) return 0;
    auto* request = reinterpret_cast<OpenUrlRequest*>(second);
    BrowserWindow* opener = FindWindowById(request->opener_window_id);
    BrowserWindow* window = OpenWindow(request->feature_flag, 0, 0, -1, -1, opener);
    if (window) {
        // OpenWindow has already set the opener with frame -1; this call adds the frame the
        // request came from.
        if (opener) window->SetOpener(opener, request->opener_frame_id);
        const char16_t* name = request->target_name.Text();
        // "_BLANK" asks for a new window and is not a name: stored as one, it would make later
        // lookups of it find this window.
        bool blank = name && UniMatchesKeyword(name, "_BLANK");
        if (name && *name && !blank && window->SetName(name) < 0) window->ReportError(kStatusOutOfMemory);
        DocumentHolder* holder = window->Holder();
        holder->SetPendingUrl(request->url, request->referrer, 0, request->flagged);
        UrlRecord* record = request->url.IsEmpty() ? nullptr : request->url.Record()->GetFinalRecord(true);
        window->ReportError(holder->LoadPendingUrl(record, request->flagged));
    }
    // The request is deleted even when no window was opened; the result 1 marks the message as
    // handled, 0 as not meant for this target.
    delete request;
    return 1;
}

}  // namespace velka
