// A WML deck in a top-level document: the holder keeps the deck's WML
// context, and the deck's card is entered once its tree is complete.

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/wml/wml_context.h"
#include "documents/holder/document_holder.h"
#include "documents/document/top_level_document.h"

namespace velka {

WmlHolderPort* TopLevelDocument::GetWmlHolder() {
    return holder_;
}

int TopLevelDocument::EnterWmlCard(bool register_again) {
    DocumentTree* tree = GetDocumentTree();
    WmlContext* context = holder_ ? holder_->GetWmlContext() : nullptr;
    if (!tree || !tree->IsWml() || !context || !driver_->IsFinished()) return kStatusOk;
    if (register_again) {
        VELKA_RETURN_IF_FAILED(driver_->ProcessRootChildren());
    } else if (wml_card_entered_) {
        return kStatusOk;
    }
    wml_card_entered_ = 1;
    // Values that could not all be taken leave the card usable.
    return context->PerformPendingTask() == kStatusOutOfMemory ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace velka
