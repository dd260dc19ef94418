#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/wml/wml_context.h"

namespace velka {

int DocumentTree::RegisterWmlBindingsOf(MarkupElement* element) {
    WmlHolderPort* holder = document_ ? document_->GetWmlHolder() : nullptr;
    if (!holder || !element) return kStatusOk;
    const bool wml = element->GetNamespaceType() == kNamespaceWml;
    if (!wml && !holder->GetWmlContext()) return kStatusOk;
    WmlContext* context = holder->GetWmlContext();
    if (wml && element->Type() == kWmlCard && wml_card_ && context) {
        // The card taken before ends here: no later card is taken as the
        // first one, and what a card not taken holds registers nothing.
        context->ClearFlags(WmlContext::kFirstCardFlag | WmlContext::kCardFoundFlag);
    }
    return element->RegisterWmlBindings(holder, wml_card_) == kStatusOutOfMemory ? ReportBuildFailure(this)
                                                                                   : kStatusOk;
}

}  // namespace velka
