// The top-level document's side of its page's scripts: the script side's
// tracker of its tree, the script environment made on demand and dropped
// when the page goes, and the parser fed again when a script lets it go.

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/script_environment.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "url/records/url_record.h"

namespace velka {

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

int TopLevelDocument::AttachScriptTracker() {
    DocumentTree* tree = driver_->GetDocumentTree();
    if (!GlobalDocumentScriptingPort || !tree) return kStatusOk;
    script_tracker_.reset(GlobalDocumentScriptingPort->CreateLoadTracker(this, tree));
    if (!script_tracker_) return kStatusOutOfMemory;
    tree->SetScriptTracker(script_tracker_.get());
    return kStatusOk;
}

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
    ScriptEnvironment* environment = script_environment_;
    script_environment_ = nullptr;
    if (environment) environment->Shutdown();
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
