// The holder's side of WML decks: its WML context, made on the first deck
// and ended by the first page that is not one, and what the deck's tasks
// and timers ask of it (the previous history entry, the pending URL, the
// window's dispatcher, trimming the history).

#include <new>

#include "core/language/language_table.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/queued_message_dialog.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/wml/wml_context.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "documents/window/window_manager.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The message of a deck that refuses access: its caption and its text.
constexpr int kStringAccessDeniedCaption = 70337;
constexpr int kStringAccessDeniedText = 70338;

}  // namespace

bool DocumentHolder::IsWmlUrl(const UrlHandle& url) {
    return !url.IsEmpty() && url.Record()->GetFinalRecord(true)->GetContentType() == kContentWml;
}

MessageDispatcher* DocumentHolder::WindowDispatcher() {
    return window_ ? window_->GetMessageDispatcher() : nullptr;
}

DocumentTree* DocumentHolder::GetCurrentTree() {
    TopLevelDocument* document = GetCurrentTopLevelDocument();
    return document ? document->GetDocumentTree() : nullptr;
}

void DocumentHolder::GetPreviousUrl(UrlHandle& out) {
    WindowHistoryEntry* previous = current_entry_ ? current_entry_->PrevEntry() : nullptr;
    out = previous ? previous->Url() : UrlHandle();
}

void DocumentHolder::SetPendingUrl(const UrlHandle& url, bool extra) {
    SetPendingUrl(url, current_url_, 0, extra);
}

int DocumentHolder::CreateWmlContext() {
    if (wml_context_) return kStatusOk;
    wml_context_ = new (std::nothrow) WmlContext(this);
    if (!wml_context_) return kStatusOutOfMemory;
    const int status = wml_context_->SaveState();
    if (status < 0) DeleteWmlContext();
    return status;
}

int DocumentHolder::CopyWmlContext(const DocumentHolder& other) {
    if (!other.wml_context_) return kStatusWrongState;
    auto* copy = new (std::nothrow) WmlContext(this);
    if (!copy) return kStatusOutOfMemory;
    const int status = copy->CopyFrom(*other.wml_context_, this);
    DeleteWmlContext();
    wml_context_ = copy;
    return status;
}

void DocumentHolder::BorrowWmlContextOfReferrer() {
    if (wml_context_ || !window_) return;
    UrlHandle referrer;
    GetUrl(true, referrer);
    if (!IsWmlUrl(referrer)) return;
    UrlRecord* shown = referrer.Record()->GetFinalRecord(true);
    for (BrowserWindow* neighbour : {WindowManager::NextWindow(window_), WindowManager::PreviousWindow(window_)}) {
        DocumentHolder* lender = neighbour ? neighbour->Holder() : nullptr;
        DocumentBase* document = lender ? lender->GetCurrentDocument() : nullptr;
        if (!document || !document->IsShowingUrl(shown, 1)) continue;
        if (!lender->wml_context_) return;
        const int status = CopyWmlContext(*lender);
        if (status < 0) ReportError(status);
        (void)lender->wml_context_->CollectTaskValues(nullptr);
        return;
    }
}

void DocumentHolder::DeleteWmlContext() {
    delete wml_context_;
    wml_context_ = nullptr;
}

void DocumentHolder::ShowAccessDenied() {
    MessageDispatcher* dispatcher = WindowDispatcher();
    if (!dispatcher) return;
    UniString caption;
    UniString text;
    try {
        if (GlobalLanguageTable) {
            GlobalLanguageTable->GetString(kStringAccessDeniedCaption, caption);
            GlobalLanguageTable->GetString(kStringAccessDeniedText, text);
        }
    } catch (int status) {
        ReportError(status);
        return;
    }
    (void)dispatcher->QueueMessageDialog(QueuedMessageDialog::kMessage, text.Text() ? text.Text() : u"",
                                         caption.Text() ? caption.Text() : u"", 0, 0);
}

void DocumentHolder::DropEntriesAfterWmlMark(bool all) {
    const int mark = all ? -2 : wml_context_ ? wml_context_->HistoryMark() : -1;
    if (mark == -1) return;
    WindowHistoryEntry* entry = FirstEntry();
    while (entry) {
        WindowHistoryEntry* next = entry->NextEntry();
        if (entry != current_entry_ && entry->Number() > mark) RemoveEntry(entry->Number(), false);
        entry = next;
    }
}

int DocumentHolder::StartParsingDocument(DocumentBase* document, bool& access_denied, std::uint32_t& wml_marks) {
    access_denied = false;
    wml_marks = 0;
    if (!IsWmlUrl(document->Url())) {
        if (wml_context_) {
            DropEntriesAfterWmlMark(false);
            DeleteWmlContext();
        }
        return document->StartParsing();
    }
    // A deck parsed anew puts the previous card's state aside as its parse
    // starts; a deck shown again from the history does it here, and
    // registers its card once more as it starts.
    if (!wml_context_) {
        VELKA_RETURN_IF_FAILED(CreateWmlContext());
    } else if (!document->IsEmptyDocument()) {
        VELKA_RETURN_IF_FAILED(wml_context_->SaveState());
    }
    // A deck parsed at once has its card entered as it starts, which ends
    // the task load: it is taken before.
    const std::uint32_t task_load = wml_context_->Flags() & WmlContext::kHolderFlag;
    const int status = document->StartParsing();
    if (!wml_context_) return status;
    // The deck's card, once entered, told the user and took the previous
    // card's state back.
    const std::uint32_t flags = wml_context_->Flags();
    access_denied = (flags & WmlContext::kAccessDeniedFlag) != 0;
    wml_marks = task_load | (flags & (WmlContext::kHolderFlag | WmlContext::kGoFlag | WmlContext::kNewContextFlag));
    return status;
}

void DocumentHolder::MarkWmlHistory(std::uint32_t wml_marks, int number) {
    if (!wml_context_) return;
    constexpr std::uint32_t kGoIntoNewContext = WmlContext::kGoFlag | WmlContext::kNewContextFlag;
    if (wml_marks & WmlContext::kHolderFlag) {
        DropEntriesAfterWmlMark(false);
        wml_context_->SetHistoryMark(number);
        wml_context_->ClearFlags(WmlContext::kHolderFlag);
    }
    if ((wml_marks & kGoIntoNewContext) == kGoIntoNewContext) wml_context_->SetHistoryMark(number);
}

}  // namespace velka
