/*
 * Ties a page's URL to its holder and history entry, and resets per-load state when the same
 * document object is given another URL to load.
 */
#include "documents/top_level_document.h"

#include "documents/browser_window.h"
#include "documents/document_holder.h"
#include "documents/window_history_entry.h"
#include "url/url_record.h"

namespace velka {

TopLevelDocument::TopLevelDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height,
                                   int frame_id, bool plugin_document)
    : DocumentBase(holder, url, width, height, frame_id), plugin_document_(plugin_document) {
    // Without a window the defaults stay: layout mode 0 and scale 100.
    if (BrowserWindow* window = GetWindow()) {
        layout_mode_ = window->GetLayoutMode();
        scale_ = window->GetScale();
    }
}

TopLevelDocument::~TopLevelDocument() {
    // The count stays raised for the whole SetShown call, which, being virtual, runs this class's
    // version here.
    ++busy_count_;
    SetShown(0);
    --busy_count_;
}

int TopLevelDocument::LoadDocument(const UrlHandle& url, bool, bool drop_scripts) {
    // A failure returns before anything changes, so the old URL and scroll positions remain.
    VELKA_RETURN_IF_FAILED(PrepareHide());
    check_expiry_ = 1;
    load_finished_ = 0;
    SetUrl(url);
    SetScrollY(0, 0, 0);
    SetScrollX(0, 0, 0);
    return ResetScriptState(drop_scripts);
}

int TopLevelDocument::IsLoaded(int) {
    // Differing handles that share one record still count as the same URL.
    if (holder_ && !(holder_->current_url() == url_) && holder_->current_url().Record() != url_.Record()) return 0;
    return DocumentBase::IsLoaded(0);
}

int TopLevelDocument::Reflow(int, int, int) {
    return kNotDone;
}

int TopLevelDocument::ResetScriptState(bool clear_load_flags) {
    if (clear_load_flags) load_flags_ &= ~(kLoadEventSent | kCountsAsLoaded);
    return 0;
}

void TopLevelDocument::SetUrl(const UrlHandle& url) {
    // An entry that belongs to another document must keep its own URL.
    if (holder_ && holder_->current_entry() && holder_->current_entry()->document() == this)
        holder_->current_entry()->set_url(url);
    url_ = url;
}

}  // namespace velka
