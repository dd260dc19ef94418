// The top-level document's side of its page's scripts: the script side's
// tracker of its tree, the script environment made on demand and dropped
// when the page goes, javascript: URLs opened in the page, and the parser
// fed again when a script lets it go (or the page is stopped).

#include <cstdint>
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/services/script_load_tracker.h"
#include "documents/document/script_environment.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "url/loading/content_reader.h"
#include "url/records/url_record.h"

namespace velka {

// Without a window the answer is no. The listed window types allow scripts and the rest do not, so
// a new type runs no scripts until it is added here.
bool TopLevelDocument::IsScriptingAllowed() const {
    const BrowserWindow* window = DocumentBase::GetWindow();
    if (!window) return false;
    switch (window->GetType()) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 7:
        case 10:
        case 12:
            return true;
        default:
            return false;
    }
}

// Needs driver_ set, since it is used unchecked. Without a scripting port or a tree the page goes
// on untracked, which counts as success. The document owns the tracker through script_tracker_;
// the tree is handed only the bare pointer.
int TopLevelDocument::AttachScriptTracker() {
    DocumentTree* tree = driver_->GetDocumentTree();
    if (!GlobalDocumentScriptingPort || !tree) return kStatusOk;
    script_tracker_.reset(GlobalDocumentScriptingPort->CreateLoadTracker(this, tree));
    if (!script_tracker_) return kStatusOutOfMemory;
    tree->SetScriptTracker(script_tracker_.get());
    return kStatusOk;
}

// Safe to call before each use: an environment already made is kept. The field is set only after
// CreateEnvironment succeeds, so a failed attempt leaves it null and the next call tries again.
int TopLevelDocument::ConstructScriptEnvironment() {
    if (script_environment_) return kStatusOk;
    if (!GlobalDocumentScriptingPort || destroying_ || !IsScriptingAllowed()) return kStatusFailed;
    ScriptEnvironment* made = nullptr;
    const int status = GlobalDocumentScriptingPort->CreateEnvironment(this, made);
    if (status < 0) return status;
    script_environment_ = made;
    return kStatusOk;
}

void TopLevelDocument::ShutDownScripting() {
    // The field is cleared before Shutdown runs, so code that comes back to this document
    // meanwhile no longer finds the environment, and a second call does nothing.
    ScriptEnvironment* environment = script_environment_;
    script_environment_ = nullptr;
    if (environment) environment->Shutdown();
}

int TopLevelDocument::RunJavascriptUrl(const UrlHandle& url, const UrlHandle& referrer) {
    VELKA_RETURN_IF_FAILED(ConstructScriptEnvironment());
    if (!script_environment_->IsScriptingEnabled()) return kStatusFailed;
    // A referrer of another origin drops the URL without running it, yet answers kStatusOk;
    // callers cannot read that status as proof that the script ran.
    if (!referrer.IsEmpty() && !script_environment_->IsSameOrigin(referrer)) return kStatusOk;
    return script_environment_->RunJavascriptUrl(url);
}

bool TopLevelDocument::EndScriptsHoldingParser() {
    DocumentTree* tree = GetDocumentTree();
    if (!tree) return false;
    const bool awaited = tree->ForgetAwaitedScripts();
    ScriptLoadTracker* tracker = tree->ScriptTracker();
    // Taken before AbortAll, which ends the waiting this asks about. The abort runs whatever the
    // answer, and running out of memory there is reported without changing the result.
    const bool held = awaited || tracker->IsWaitingForScript();
    if (tracker->AbortAll() == kStatusOutOfMemory) ReportError(kStatusOutOfMemory);
    return held;
}

// Opens the content anew and skips the first position characters, so that reading goes on from
// there. The old reader is gone even when the call fails.
int TopLevelDocument::RereadTextFrom(int position) {
    delete reader_;
    reader_ = nullptr;
    if (position < 0 || !OpenContentReader()) return kStatusFailed;
    std::uint32_t left = static_cast<std::uint32_t>(position);
    try {
        while (left > 0) {
            bool more = false;
            // The reader counts bytes and position counts two-byte units, hence the halving here
            // and the doubling in ConsumeData. For position 1000 and chunks of 600 units, the
            // passes skip 600 and then 400; the other 200 stay unread for the parser.
            const std::uint32_t units = reader_->RetrieveData(more) / 2;
            if (units == 0) break;
            const std::uint32_t skipped = units < left ? units : left;
            reader_->ConsumeData(skipped * 2);
            left -= skipped;
        }
    } catch (int status) {
        return status;
    }
    // Text that ends early leaves the count at what was really skipped: position 1000 in a text of
    // 700 units gives 700 and a failure. A status thrown by the reader returns above and leaves
    // the old count.
    characters_fed_ = position - static_cast<std::int32_t>(left);
    return left == 0 ? kStatusOk : kStatusFailed;
}

void TopLevelDocument::PostDataLoaded() {
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    UrlRecord* record = TargetRecord();
    if (!dispatcher || !record || destroying_) return;
    const auto first = reinterpret_cast<std::uintptr_t>(record);
    dispatcher->RemoveDelayedMessage(MSG_URL_DATA_LOADED, first, 0);
    (void)dispatcher->PostMessage(MSG_URL_DATA_LOADED, first, 0);
}

}  // namespace velka
