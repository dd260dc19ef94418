// Starting a load: refusals, joining a running load, and the choice and
// start of the load handler by URL type.
#include <strings.h>

#include <cstring>
#include <new>
#include <string>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/queued_message_dialog.h"
#include "core/messages/window_port.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/text_templates.h"
#include "core/text/uni_string.h"
#include "core/url/url_escapes.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_sniffing.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_handler.h"
#include "url/loading/load_handler_factory.h"
#include "url/loading/loading_information.h"
#include "url/names/url_filter.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Start answers of a loader's Load that mean the request is under way.
bool HandlerStarted(int answer) {
    return answer >= 1 && answer <= 4;
}

// The question asked before a user name given in a URL is sent.
constexpr int kStringConfirmUserName = 21463;

}  // namespace

int UrlRecord::Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    if (!dispatcher) return 0;
    // The filter is asked before a load state is created, so a refused URL gets its answer
    // directly from here; an inline requester hears both messages.
    if (!IsAllowedByFilter()) {
        auto first = reinterpret_cast<std::uintptr_t>(this);
        dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, UrlLoadState::kErrorRefused);
        if (options.inline_load)
            dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first,
                                    UrlLoadState::LoadingStatusValue(GetLoadStatus(true), 0));
        return 0;
    }
    if (!EnsureLoadState()) return 0;
    if (GlobalUrlManager) GlobalUrlManager->MarkUrlDataChanged();
    return load_state_->Load(dispatcher, referrer, options);
}

// Without a filter every URL passes. With one, a failed check or a thrown status refuses the URL
// just as a plain "no" does.
bool UrlRecord::IsAllowedByFilter() const {
    if (!GlobalUrlFilter) return true;
    int allowed = 0;
    try {
        if (GlobalUrlFilter->Check(name_.GetUniName(kUrlNameFull), allowed) < 0) return false;
    } catch (int) {
        return false;
    }
    return allowed != 0;
}

int UrlLoadState::Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    // Marks left by an earlier reload would make this plain load bypass the caches. They stay
    // while a load is running, because that load may still depend on them.
    if (info_ && record_->GetLoadStatus() != kUrlLoading) {
        info_->SetFlags(LoadingInformation::kConditionalReload | LoadingInformation::kNoCacheReload, false);
        SetFlags(kBypassCaches, false);
    }
    return StartLoad(dispatcher, referrer, options);
}

// Records how the caches are to be treated, then goes through StartLoad like a plain load.
// StartLoad is called directly because Load would clear the reload marks set here.
int UrlLoadState::Reload(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options,
                         const ReloadOptions& reload) {
    int type = record_->Name().GetType();
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (!options.quiet && type == kUrlTypeEmptyName) {
        if (options.inline_load)
            dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first,
                                    LoadingStatusValue(record_->GetLoadStatus(), 0));
        else
            dispatcher->PostMessage(MSG_URL_NOT_RELOADED, first, 0);
        return 1;
    }
    UrlHandle from = referrer;
    if (IsHttpType(type)) {
        // Content whose store is of the local file type is never reloaded conditionally, whatever
        // the caller asked for.
        bool conditional = reload.conditional && !(store_ && store_->GetCacheType() == kCacheTypeLocalFile);
        // The loading information is created only when there is a mark to set; when it exists
        // already, it is updated so that old marks are overwritten with false.
        if (info_ || conditional || reload.no_cache) {
            if (LoadingInformation* info = GetLoadingInformation()) {
                info->SetFlags(LoadingInformation::kConditionalReload, conditional);
                info->SetFlags(LoadingInformation::kNoCacheReload, reload.no_cache);
            }
            SetFlags(kBypassCaches, reload.no_cache);
        }
        // A reload without a referrer reuses the one kept from the previous load, unless the
        // caller forbids it.
        if (!reload.no_referrer && from.IsEmpty() && info_) from = info_->referrer;
    } else if (type == 1) {
        SetFlags(kBypassCaches, reload.no_cache);
    }
    record_->SetFlags(UrlRecord::kReloadPending, true);
    return StartLoad(dispatcher, from, options);
}

// Answers 1 when the content is there or a load is already running, 0 when nothing could be read.
// Types other than file and data are left alone without creating a load state.
int UrlRecord::LoadLocalContent(bool sniff) {
    if (GetLoadStatus() == kUrlLoaded) return 1;
    int type = name_.GetType();
    if (type != kUrlTypeFile && type != kUrlTypeData) return 0;
    return EnsureLoadState() ? load_state_->LoadLocalNow(sniff) : 0;
}

int UrlRecord::Reload(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options,
                      const ReloadOptions& reload) {
    if (!dispatcher || !EnsureLoadState()) return 0;
    return load_state_->Reload(dispatcher, referrer, options, reload);
}

// An inline requester gets the record's load status and not the error code, so a caller that wants
// a failure seen must set the status before calling this.
void UrlLoadState::AnswerRequester(MessageDispatcher* dispatcher, const LoadOptions& options, int error) {
    if (options.quiet || !dispatcher) return;
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (options.inline_load)
        dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first,
                                LoadingStatusValue(record_->GetLoadStatus(), 0));
    else
        dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, error);
}

bool UrlLoadState::RefusedPort(MessageDispatcher* dispatcher, const LoadOptions& options) {
    int port = record_->Name().GetWrittenPort();
    // Port 0 means that none was written in the URL, and there is nothing to check. The type is
    // passed along because the answer may depend on it.
    if (!port || !UrlManager::IsPortBlocked(port, record_->Name().GetType())) return false;
    record_->SetLoadStatus(kUrlLoadAborted);
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    // Posted directly, not through AnswerRequester, so a quiet requester is told as well.
    if (options.inline_load)
        dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(kUrlLoadAborted, 0));
    else
        dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, kErrorPortRefused);
    return true;
}

bool UrlLoadState::RefusedLocalFile(MessageDispatcher* dispatcher, const UrlHandle& referrer,
                                    const LoadOptions& options) {
    if (record_->Name().GetType() != kUrlTypeFile || referrer.IsEmpty()) return false;
    // Local files are the user's own: only local pages and the browser's
    // own pages may load or open them, never a page from elsewhere.
    int from = referrer.Record()->Name().GetType();
    if (from == kUrlTypeFile || from == kUrlTypeInternal) return false;
    AnswerRequester(dispatcher, options, kErrorRefused);
    return true;
}

bool UrlLoadState::RefusedOffline(MessageDispatcher* dispatcher, const LoadOptions& options) {
    if (!GlobalPreferenceStore || !GlobalPreferenceStore->IntegerPrefValue(kPrefOfflineMode)) return false;
    if (UrlManager::IsLocalUrlType(record_->Name().GetType())) return false;
    const char* host = record_->Name().GetHostName();
    if (host && (std::strcmp(host, "localhost") == 0 || std::strcmp(host, "127.0.0.1") == 0)) return false;
    AnswerRequester(dispatcher, options, kErrorOffline);
    return true;
}

// Lowers the record and the dispatcher's window to security level 0. HTTPS loads are skipped, so
// their level is not touched here. The flag tells the window whether the load is an inline one.
void UrlLoadState::MarkInsecure(MessageDispatcher* dispatcher, int flag) {
    if (record_->Name().GetType() == kUrlTypeHttps) return;
    SetSecurityLevel(0);
    security_text_.Empty();
    if (WindowPort* window = dispatcher ? dispatcher->Owner() : nullptr)
        window->SetSecurityState(0, flag, nullptr);
}

// The checks run before the requester is registered, so a refusal leaves no entry behind. An
// answer of 1 means that the request was dealt with, which includes refusals already reported by
// message; a refused port answers 0.
int UrlLoadState::StartLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer,
                            const LoadOptions& options) {
    bool loading = record_->GetLoadStatus() == kUrlLoading;
    // Entries of a finished load are dropped first, so that the list begins with this load's own
    // requester; FirstRegistrationQuiet relies on the first entry.
    if (!loading) ReleaseDispatchers();
    if (RefusedPort(dispatcher, options)) return 0;
    if (RefusedLocalFile(dispatcher, referrer, options)) return 1;
    if (int answer = AnswerPartTypes(dispatcher, options); answer >= 0) return answer;
    if (!loading && RefusedOffline(dispatcher, options)) return 1;
    // The same dispatcher asking again in the same inline and quiet roles is already served by the
    // running load. A different role gets an entry of its own.
    if (loading && dispatchers_->Contains(dispatcher, options.inline_load ? 1 : 0, 0, options.quiet ? 1 : 0))
        return 1;
    if (AddDispatcher(dispatcher, options.inline_load, options.quiet) < 0) {
        record_->SetLoadStatus(kUrlLoadFailed);
        AnswerRequester(dispatcher, options, kErrorGeneric);
        return 1;
    }
    return loading ? JoinLoad(dispatcher, options) : StartNewLoad(dispatcher, referrer, options);
}

// Adds nothing to the transfer itself: the requester was registered by StartLoad, and this only
// brings it up to date with what the running load has already announced.
int UrlLoadState::JoinLoad(MessageDispatcher* dispatcher, const LoadOptions& options) {
    if (!options.quiet) {
        MarkInsecure(dispatcher, options.inline_load ? 1 : 0);
        auto first = reinterpret_cast<std::uintptr_t>(record_);
        // A window that joins once data is announced hears what the others
        // heard so far.
        if (!options.inline_load && HasFlags(kDataAnnounced) && HeaderSentOrNoInfo()) {
            dispatcher->PostMessage(MSG_URL_HEADER_LOADED, first, record_->LastVisited() == 0 ? 1 : 0);
            dispatcher->PostMessage(MSG_URL_DATA_LOADED, first, HasFlags(kInlineRequester) ? 1 : 0);
        }
        std::uint32_t stored = GetContentSize();
        // The bytes stored before this window joined are credited at once, as later progress
        // covers only what arrives from now on.
        if (WindowPort* window = dispatcher->Owner(); window && stored >= 1)
            window->AddProgress(static_cast<std::int32_t>(stored), 0, nullptr);
    }
    if (options.inline_load) SetFlags(kInlineRequester, true);
    return 1;
}

int UrlLoadState::StartNewLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer,
                               const LoadOptions& options) {
    // A resumed load keeps its stored content, cross-site marks and reload marks, since it
    // continues what is there.
    if (!HasFlags(kResume)) {
        // The marks survive only in a continuation that does not skip the cross-site check. For
        // example, a fresh load clears them, and so does a continuation with skip_cross_site set.
        if (!(options.continuation && !options.skip_cross_site))
            SetFlags(kIgnoreCookies | kCrossSite | kParentDomain, false);
        // A conditional request needs stored data that the answer can confirm; without any, the
        // whole content has to be requested.
        if (info_ && (!store_ || !store_->HasData()))
            info_->SetFlags(LoadingInformation::kConditionalReload, false);
        if (!HasFlags(kHandlerNeeded)) RetireCurrentStore(false);
    }
    error_detail_.Empty();
    // Only a fresh load restarts the count, so a chain of redirects keeps adding to it.
    if (!options.continuation) redirects_in_row_ = 0;
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (dispatcher->Subscribe(record_, MSG_RESEND_LOADING_INFO, first) < 0) {
        record_->SetLoadStatus(kUrlLoadFailed);
        AnswerRequester(dispatcher, options, kErrorGeneric);
        return 1;
    }
    bool cookies = !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_cookies != 0;
    // An inline load is classified even as a continuation or when skipping is asked for; other
    // loads only when fresh. This must follow the clearing of the marks above, which would
    // otherwise erase the result.
    if (cookies && IsHttpType(record_->Name().GetType()) &&
        ((!options.skip_cross_site && !options.continuation) || options.inline_load))
        ClassifyCrossSite(referrer);
    SetFlags(kInlineRequester, options.inline_load);
    SetFlags(kDataAnnounced, false);
    // From here on StartLoad treats further requests as joining, so each failure path below has to
    // move the status on from loading.
    record_->SetLoadStatus(kUrlLoading);
    ReleaseHandler();
    // The proxy choice belongs to one load. Clearing both flags and the text makes DecideProxy
    // look at the preferences again.
    SetFlags(kProxyDecided | kUseProxy, false);
    if (info_) info_->proxy.Empty();
    // While the question is open the record stays in the loading state without a handler;
    // HandleLoginReply resumes or fails the load.
    if (AskAboutUserName(referrer)) return 1;
    return StartLoadHandler(dispatcher, referrer);
}

// Answers the types whose content does not come from a transfer of their own. The result is 1 when
// the request was answered here and -1 when StartLoad must go on.
int UrlLoadState::AnswerPartTypes(MessageDispatcher* dispatcher, const LoadOptions& options) {
    int type = record_->Name().GetType();
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    std::intptr_t first_visit = record_->LastVisited() == 0 ? 1 : 0;
    // An alias of a MIME part (its cid: or Content-Location name) shows the
    // part's content, which readers reach through the alias.
    if (record_->Flags() & UrlRecord::kAttachedUrl) {
        UrlHandle target;
        record_->GetAliasTarget(target);
        // An alias whose target was not loaded yet falls through to the handling of its own type.
        if (!target.IsEmpty() && target.Record()->GetLoadStatus() != kUrlNotLoaded) {
            // Like a redirect's, the answers name the record whose content
            // is read: the part.
            auto part = reinterpret_cast<std::uintptr_t>(target.Record());
            dispatcher->PostMessage(MSG_URL_HEADER_LOADED, part, first_visit);
            dispatcher->PostMessage(MSG_URL_DATA_LOADED, part, HasFlags(kInlineRequester) ? 1 : 0);
            return 1;
        }
    }
    switch (type) {
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt: {
            record_->SetLoadStatus(kUrlLoadFailed);
            if (!FirstRegistrationQuiet()) {
                // StartLoad has not registered the requester at this point, so it is added here,
                // unless listed already, before FailStart reports the failure.
                if (!dispatchers_->Contains(dispatcher, options.inline_load, 0, options.quiet) &&
                    AddDispatcher(dispatcher, options.inline_load, options.quiet) < 0)
                    MemoryManager::ReportStatus(kStatusOutOfMemory);
                FailStart(kErrorUnsupportedType);
            }
            return 1;
        }
        case kUrlTypeAttachment:
        case kUrlTypeCid:
            // A part of a MIME message: there when its message was loaded.
            if (record_->GetLoadStatus() == kUrlNotLoaded) {
                if (options.inline_load)
                    dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first,
                                            LoadingStatusValue(kUrlLoadAborted, 0));
                else
                    dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, kErrorMimePartMissing);
                return 1;
            }
            dispatcher->PostMessage(MSG_URL_HEADER_LOADED, first, first_visit);
            dispatcher->PostMessage(MSG_URL_DATA_LOADED, first, HasFlags(kInlineRequester) ? 1 : 0);
            // The content type is settled after the two messages were posted, so a requester can
            // receive a failure following them.
            if (record_->ContentTypeCode() == kContentTypeUndecided && SniffContentType(this) < 0) {
                record_->SetLoadStatus(kUrlLoadFailed);
                AnswerRequester(dispatcher, options, kErrorGeneric);
            }
            return 1;
        case kUrlTypeEdited:
            dispatcher->PostMessage(MSG_URL_HEADER_LOADED, first, first_visit);
            dispatcher->PostMessage(MSG_URL_DATA_LOADED, first, HasFlags(kInlineRequester) ? 1 : 0);
            record_->SetLoadStatus(kUrlLoaded);
            return 1;
        // A negative answer is reserved for this case, because StartLoad takes 0 and above as
        // final.
        default:
            return -1;
    }
}

// Returns true when the load must not go on now, either because the question was queued or because
// asking failed and the failure was broadcast. False lets StartNewLoad continue at once.
bool UrlLoadState::AskAboutUserName(const UrlHandle& referrer) {
    const UrlName& name = record_->Name();
    int type = name.GetType();
    if (type != kUrlTypeHttp && type != 1 && type != kUrlTypeFile && type != kUrlTypeHttps) return false;
    const char* user = name.GetUsername();
    if (!user && !name.GetPassword()) return false;
    // A password without a user name is still asked about, under an empty name; HandleLoginReply
    // confirms the same empty name.
    if (!user) user = "";
    HostRecord* host = name.GetHostRecord();
    // A confirmation is kept with the host, so each name is asked about only until it was accepted
    // there.
    if (host && host->IsUserNameConfirmed(user)) return false;
    UniString question;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(kStringConfirmUserName, question) < 0) return false;
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    std::uint32_t number = 0;
    bool asked = false;
    try {
        UniString shown_user;
        shown_user.SetUtf8OrThrow(user);
        // The name is decoded in place and can get shorter, so it is ended again at the new
        // length, which also sizes the text below.
        int length = shown_user.Length();
        UnescapeUrlForDisplay(shown_user.Text(), &length, 3);
        shown_user.Text()[length] = 0;
        UniString host_name;
        host_name.SetLatin1OrThrow(name.GetHostName() ? name.GetHostName() : "");
        // Room for the question, both arguments and the ending zero: 40, 4 and 11 characters give
        // 56. The placeholders that are replaced leave some slack.
        std::u16string text(static_cast<std::size_t>(question.Length() + length + host_name.Length() + 1),
                            u'\0');
        if (!SubstituteTwoArgs(text.data(), static_cast<int>(text.size()), question.Text(), shown_user.Text(),
                               host_name.Text()))
            ThrowStatus(kStatusFailed);
        UniString title;
        title.SetTextOrThrow(name.GetUniName(kUrlNameMaskedPassword));
        // The reply brings only the dialog's number and the answer, so the referrer is parked in
        // the loading information for HandleLoginReply to pick up.
        if (IsHttpType(type)) {
            if (LoadingInformation* info = GetLoadingInformation()) info->referrer = referrer;
        }
        if (GlobalDispatcher) {
            number = GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kOkCancelText, title.Text(),
                                                          text.c_str(), 0, MSG_URL_LOGIN_REPLY);
            // Subscribing under the dialog's number ties the reply to this question. If that
            // fails, no reply could arrive and the load would hang, so it is failed below.
            asked = GlobalDispatcher->Subscribe(record_, MSG_URL_LOGIN_REPLY, number) >= 0;
        }
    } catch (int) {
        asked = false;
    } catch (const std::bad_alloc&) {
        asked = false;
    }
    if (!asked) {
        record_->SetLoadStatus(kUrlLoadFailed);
        BroadcastMessage(MSG_URL_LOADING_FAILED, first, kErrorGeneric, kToPages);
        if (HasFlags(kInlineRequester))
            BroadcastMessage(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(kUrlLoadFailed, kErrorGeneric),
                             kToNotQuiet);
    }
    return true;
}

// The subscription serves a single reply and is dropped first, on both paths. Answers 1 and 6
// accept; any other one ends the load as refused.
void UrlLoadState::HandleLoginReply(std::uintptr_t number, int answer) {
    if (GlobalDispatcher) GlobalDispatcher->Unsubscribe(record_, MSG_URL_LOGIN_REPLY, number);
    if (answer != 1 && answer != 6) {
        HandleLoadingFailed(kErrorRefused);
        return;
    }
    const char* user = record_->Name().GetUsername();
    if (HostRecord* host = record_->Name().GetHostRecord();
        host && host->AddConfirmedUserName(user ? user : "") < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    (void)StartLoadHandler(dispatchers_->FirstHandler(), info_ ? info_->referrer : UrlHandle());
}

// True for a bare name such as intranet. A name with a dot, localhost and a name of digits only,
// such as 2130706433, are used as they are. Without a preference store expansion is on.
bool UrlLoadState::NeedsHostNameExpansion() const {
    if (!IsHttpType(record_->Name().GetType())) return false;
    if (GlobalPreferenceStore && !GlobalPreferenceStore->IntegerPrefValue(kPrefEnableHostNameExpansion))
        return false;
    const char* host = record_->Name().GetHostName();
    if (!host || !*host || std::strchr(host, '.') || strcasecmp(host, "localhost") == 0) return false;
    return std::strspn(host, "0123456789") != std::strlen(host);
}

int UrlLoadState::StartLoadHandler(MessageDispatcher* dispatcher, const UrlHandle& referrer) {
    if (NeedsHostNameExpansion()) return StartHostNameExpansion(referrer);
    return CreateLoadHandlerByType(dispatcher, referrer);
}

// Starts the handler that looks for a full name in place of the normal one. The referrer is saved
// because the real load begins only later, outside this call.
int UrlLoadState::StartHostNameExpansion(const UrlHandle& referrer) {
    if (LoadingInformation* info = GetLoadingInformation()) info->referrer = referrer;
    LoadHandler* handler = nullptr;
    if (int status =
            CreateRegisteredLoadHandler(kHostNameExpansionHandler, record_, GlobalDispatcher, handler);
        status == kStatusOutOfMemory)
        MemoryManager::ReportStatus(status);
    if (handler && HandlerStarted(handler->Load())) {
        // The handler is made current before subscribing and withdrawn if that fails, so that the
        // deletion below leaves no stale pointer in handler_.
        handler_ = handler;
        if (SubscribeForHandler() >= 0) return 1;
        handler_ = nullptr;
    }
    SafeDeleteProtocolObject(handler);
    record_->SetLoadStatus(kUrlLoadFailed);
    SetFlags(kDataAnnounced, true);
    // The load ends here, so the reload, resume and handler marks are cleared; left set, they
    // would change how the next load starts.
    record_->SetFlags(UrlRecord::kReloadPending, false);
    SetFlags(kResume | kHandlerNeeded, false);
    if (HasFlags(kInlineRequester))
        BroadcastMessage(MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(record_),
                         LoadingStatusValue(kUrlLoadFailed, 0), kToNotQuiet);
    KeepEarlierContent();
    return 0;
}

// Answers 3 when the load can go on, with or without a proxy, and 0 only when the proxy's text
// could not be stored. In that case kProxyDecided stays unset.
int UrlLoadState::DecideProxy() {
    int type = record_->Name().GetType();
    if (type != 1 && GlobalPreferenceStore) {
        const char16_t* proxy = type == kUrlTypeHttps ? GlobalPreferenceStore->GetHttpsProxy()
                                                      : GlobalPreferenceStore->GetHttpProxy();
        UniString host;
        // A proxy is used only when one is set for the type and the preferences accept it for this
        // host and port.
        if (proxy && *proxy &&
            host.SetLatin1(record_->Name().GetHostName() ? record_->Name().GetHostName() : "") >= 0 &&
            GlobalPreferenceStore->IsProxyUsedFor(host.Text(), record_->Name().GetPort())) {
            if (LoadingInformation* info = GetLoadingInformation()) {
                if (info->proxy.SetText(proxy) < 0) {
                    MemoryManager::ReportStatus(kStatusOutOfMemory);
                    return 0;
                }
                SetFlags(kUseProxy, true);
            }
        }
    }
    SetFlags(kProxyDecided, true);
    return 3;
}

// Picks the way to load by type. Some branches finish the work and return; the others leave a
// handler, possibly null, for RunHandler, which turns null into a failed load.
int UrlLoadState::CreateLoadHandlerByType(MessageDispatcher* dispatcher, const UrlHandle& referrer) {
    if (!dispatcher) return 0;
    int type = record_->Name().GetType();
    if ((IsHttpType(type) || type == 1) && !HasFlags(kProxyDecided) && !DecideProxy()) return 0;
    LoadHandler* handler = nullptr;
    // A load marked for a proxy goes through the HTTP handler whatever its own type is.
    if (IsHttpType(type) || HasFlags(kUseProxy)) {
        LoadingInformation* info = GetLoadingInformation();
        if (info) {
            info->referrer = referrer;
            int status = CreateRegisteredLoadHandler(kHttpLoadHandler, record_, GlobalDispatcher, handler);
            if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        }
    } else if (type == kUrlTypeData) {
        LoadDataUrl();
        return 1;
    } else if (type == kUrlTypeInternal) {
        LoadInternalPage();
        return 1;
    } else if (type == kUrlTypeFile) {
        LoadFileUrl(true);
        // A failure was answered; a file is read already; a folder's listing
        // handler starts below.
        if (record_->GetLoadStatus() == kUrlLoadFailed) return 1;
        // The listing handler is taken out of handler_ because RunHandler installs it again and
        // starts it.
        handler = handler_;
        handler_ = nullptr;
        if (!handler && store_) return 1;
    } else if (type == kUrlTypeNews || type == kUrlTypeSnews || type == kUrlTypeInternalMail) {
        // The MIME and news code fills the content.
        KeepEarlierContent();
        AnnounceHeader(kToNotQuiet);
        record_->SetLoadStatus(kUrlLoading);
        record_->SetFlags(UrlRecord::kReloadPending, false);
        SetFlags(kResume | kHandlerNeeded, false);
        return 1;
    } else {
        record_->SetLoadStatus(kUrlLoadFailed);
        if (!FirstRegistrationQuiet()) FailStart(kErrorUnsupportedType);
    }
    MarkInsecure(dispatcher, HasFlags(kInlineRequester) ? 1 : 0);
    if (store_ && !HasFlags(kHandlerNeeded)) return 1;
    return RunHandler(handler);
}

// An empty list counts as not quiet. The flag read here is the one that registration fills from
// the quiet option.
bool UrlLoadState::FirstRegistrationQuiet() const {
    const ListHead& entries = dispatchers_->Entries();
    return !entries.IsEmpty() && static_cast<MessageDispatcherListEntry*>(entries.First())->flag_c;
}

// Reads the content within this call and registers no requester. For a load already running it
// answers 1 without waiting, so the content may still be incomplete.
int UrlLoadState::LoadLocalNow(bool sniff) {
    if (record_->GetLoadStatus() == kUrlLoading) return 1;
    if (record_->Name().GetType() == kUrlTypeData) {
        LoadDataUrl();
        return 1;
    }
    SetFlags(kInlineRequester | kDataAnnounced, false);
    record_->SetLoadStatus(kUrlLoading);
    ReleaseHandler();
    RetireCurrentStore(false);
    LoadFileUrl(sniff);
    // A folder would be listed over later turns: nothing is stored now.
    if (handler_) {
        ReleaseHandler();
        // The status returns to not loaded so that a later Load starts afresh and does not join a
        // load that no longer exists.
        record_->SetLoadStatus(kUrlNotLoaded);
        return 0;
    }
    return store_ ? 1 : 0;
}

// Installs the handler, starts it and hands it to AdoptHandler. The handler may call back into
// this object during its Load, so handler_ is compared again after the call.
int UrlLoadState::RunHandler(LoadHandler* handler) {
    if (!handler) {
        HandleLoadingFailed(kErrorGeneric);
        return 0;
    }
    handler_ = handler;
    if (!HandlerStarted(handler->Load())) {
        // If handler_ changed during Load, the callback has already dealt with this handler, and
        // reporting here would fail whatever took its place.
        if (handler_ == handler) HandleLoadingFailed(kErrorGeneric);
        return 0;
    }
    if (handler_ != handler) return 0;
    // Cleared first so that AdoptHandler receives the handler while none is current.
    handler_ = nullptr;
    return AdoptHandler(handler) < 0 ? 0 : 1;
}

}  // namespace velka
