// The pages of the browser's own scheme: written at once into the URL's
// generated document and announced with the usual loading messages. Help
// pages are redirects to files of the local help folder.
#include <new>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_text.h"
#include "url/cache/cache_store.h"
#include "url/records/content_type.h"
#include "url/pages/text_to_html.h"
#include "url/pages/internal_page_table.h"
#include "url/pages/language_text.h"
#include "url/loading/loading_information.h"
#include "url/names/typed_address.h"
#include "url/names/url_escaping.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

constexpr int kStringBlankTitle = 22492;
// The length of "/help/": "/help/a.html" leaves "a.html".
constexpr std::size_t kHelpPrefixLength = 6;
// Offline, at most this many stored redirects are followed from a help page.
constexpr int kMaxStoredRedirects = 20;

}  // namespace

// The cases leave a status: a negative one marks the record failed, and a known page that succeeds
// is marked loaded. EndInternalPage then sends the closing messages, after a failure too.
void UrlLoadState::LoadInternalPage() {
    record_->SetLoadStatus(kUrlLoading);
    const char* name = record_->Name().GetPath();
    int page = InternalPageTable::Find(name);
    UrlHandle handle(record_, nullptr);
    int status = kStatusOk;
    switch (page) {
        case kInternalPageCache:
            status = GlobalUrlManager ? GlobalUrlManager->WriteCachePage(handle) : kStatusFailed;
            break;
        case kInternalPagePlugins:
            status = UrlManager::WritePluginsPage();
            break;
        case kInternalPageAbout:
            status = UrlManager::WriteAboutPage(handle);
            break;
        case kInternalPageHistory:
            status = UrlManager::WriteHistoryPage(handle);
            break;
        case kInternalPageHelp:
            // True means that the redirect, or its failure, has been dealt with already, so the
            // common ending is left out.
            if (WriteHelpRedirect(name)) return;
            status = kStatusFailed;
            break;
        case kInternalPageBlank:
            status = WriteBlankPage();
            break;
        default: {
            // Content that another part of the program wrote for the URL.
            int type = record_->ContentTypeCode();
            if (type == kContentHtml || type == kContentXml) break;
            // The status stays at success here, so the generic error below does not follow this
            // one.
            record_->SetLoadStatus(kUrlLoadFailed);
            auto url = reinterpret_cast<std::uintptr_t>(record_);
            if (!FirstRegistrationQuiet()) {
                BroadcastMessage(MSG_URL_LOADING_FAILED, url, kErrorUnsupportedType, kToPages);
                if (HasFlags(kInlineRequester))
                    BroadcastMessage(MSG_URL_LOADING_STATUS, url, LoadingStatusValue(kUrlLoadFailed, 0),
                                     kToInlineNotQuiet);
            }
            break;
        }
    }
    if (status < 0) {
        // Other failures are only marked and announced; running out of memory is reported to the
        // memory manager too.
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        record_->SetLoadStatus(kUrlLoadFailed);
        if (!FirstRegistrationQuiet())
            BroadcastMessage(MSG_URL_LOADING_FAILED, reinterpret_cast<std::uintptr_t>(record_), kErrorGeneric,
                             kToPages);
    } else if (page != kInternalPageNone) {
        // An unknown name is kept out, or the failure set in the default case would be
        // overwritten.
        record_->SetLoadStatus(kUrlLoaded);
    }
    EndInternalPage();
}

void UrlLoadState::EndInternalPage() {
    // When no new store was made, the earlier content becomes current again, and clearing
    // previous_store_ leaves it with one owner. Otherwise the new store takes its place and the
    // earlier one is deleted.
    if (!store_) {
        store_ = previous_store_;
        previous_store_ = nullptr;
    } else {
        DeleteStore(previous_store_);
    }
    auto url = reinterpret_cast<std::uintptr_t>(record_);
    BroadcastMessage(MSG_URL_HEADER_LOADED, url, record_->LastVisited() == 0 ? 1 : 0, kToPagesNotQuiet);
    BroadcastMessage(MSG_URL_DATA_LOADED, url, InlineFlag(), kToPagesNotQuiet);
    ReleaseDispatchers();
    record_->Access(false);
}

int UrlLoadState::WriteBlankPage() {
    try {
        std::u16string title = LanguageText(kStringBlankTitle);
        // A missing language table or text comes back as an empty title and fails the page.
        if (title.empty()) return kStatusFailed;
        // WriteDocumentChars stores bare code units and sets no charset, so the type has to name
        // UTF-16.
        VELKA_RETURN_IF_FAILED(SetMimeType("text/html;charset=utf-16"));
        std::u16string page =
            u"\uFEFF<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">\r\n<title>" +
            EscapedForHtml(title) + u"</title>\r\n</head>\r\n</html>\r\n";
        UrlHandle(record_, nullptr).WriteDocumentChars(page.data(), page.size());
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // Reached only after the text has been built, so an early return leaves the flag as it was.
    record_->SetFlags(UrlRecord::kTrustedPage, true);
    // Sends no messages for an internal URL; EndInternalPage does that once LoadInternalPage has
    // the result.
    FinishDocumentData();
    return kStatusOk;
}

// Maps the name to a file of the help folder and redirects there; false makes the caller announce
// the generic failure.
bool UrlLoadState::WriteHelpRedirect(const char* name) {
    UrlHandle target;
    try {
        std::u16string help;
        for (const char* p = name + kHelpPrefixLength; *p; ++p)
            help.push_back(static_cast<unsigned char>(*p));
        if (help.empty()) help = u"index.html";
        // An escaped "%" could hide an escaped dot or separator.
        if (help.find(u"%25") != std::u16string::npos) return false;
        // Decoded before the checks, so that "%2e%2e" is seen as "..".
        help = DecodeUrlEscapes(help, true);
        if (help.find(u"..") != std::u16string::npos || help.find(u"./") != std::u16string::npos ||
            help.find(u".\\") != std::u16string::npos || help.find(u'\0') != std::u16string::npos)
            return false;
        if (GlobalUrlManager) GlobalUrlManager->MakeRecordUnique(record_);
        // Set before steps that can still fail: on false LoadInternalPage replaces it with
        // kUrlLoadFailed.
        record_->SetLoadStatus(kUrlLoaded);
        std::u16string location = GlobalPreferenceStore && GlobalPreferenceStore->GetHelpFolder().Text()
                                      ? GlobalPreferenceStore->GetHelpFolder().Text()
                                      : u"";
        if (location.empty() || location.back() != u'/') location.push_back(u'\\');
        location += help;
        UniText address;
        if (!CompleteTypedAddress(location.c_str(), address) || !GlobalUrlManager) return false;
        GlobalUrlManager->GetUrl(address.Text(), target);
        if (target.IsEmpty()) return false;
    } catch (int) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    LoadingInformation* info = GetLoadingInformation();
    if (!info) {
        // The failure is handled here, so true keeps the caller from announcing a second one.
        HandleLoadingFailed(kErrorFileNotFound);
        return true;
    }
    if (info->SetMovedTo(&target) < 0 ||
        info->location.SetText(target.Record()->Name().GetName(kUrlNameFull)) < 0) {
        // Reported here, because false reaches the caller as the generic failure, which it does
        // not report as a lack of memory.
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return false;
    }
    record_->SetFlags(UrlRecord::kTrustedPage, true);
    if (!GlobalPreferenceStore || !GlobalPreferenceStore->IntegerPrefValue(kPrefOfflineMode)) {
        (void)FollowRedirect();
        return true;
    }
    // Offline: the chain of stored redirects is followed as it stands.
    UrlRecord* from = record_;
    UrlRecord* to = target.Record();
    // With stored redirects from the page to A and from A to B, the moves page to A and A to B are
    // sent, and the loop stops with to at B. The step limit ends a chain that leads back to
    // itself.
    for (int steps = 0; to && steps < kMaxStoredRedirects; ++steps) {
        BroadcastMessage(MSG_URL_MOVED, reinterpret_cast<std::uintptr_t>(from),
                         reinterpret_cast<std::intptr_t>(to), kToAll);
        UrlHandle* next = to->LoadState() ? to->LoadState()->GetMovedToUrl(false) : nullptr;
        if (!next || next->IsEmpty()) break;
        from = to;
        to = next->Record();
    }
    auto last = reinterpret_cast<std::uintptr_t>(to);
    // The closing messages name the record where the chain stopped, not the help page's own.
    BroadcastMessage(MSG_URL_HEADER_LOADED, last, 0, kToPagesNotQuiet);
    BroadcastMessage(MSG_URL_DATA_LOADED, last, InlineFlag(), kToAll);
    return true;
}

}  // namespace velka
