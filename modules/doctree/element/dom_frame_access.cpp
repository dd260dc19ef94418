/*
 * Hands scripts the environment of a frame element through the document hooks, or null without a
 * tree or document; the content variant also needs a layout box and passes true to the hook.
 */
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/document_hooks.h"

namespace velka {

ScriptingHooks* MarkupElement::DomGetFrameEnvironment(DocumentTree* tree) {
    DocumentHooks* document = tree ? tree->Document() : nullptr;
    if (!document) return nullptr;
    return document->GetFrameEnvironment(this, false);
}

ScriptingHooks* MarkupElement::DomGetContentEnvironment(DocumentTree* tree) {
    DocumentHooks* document = tree ? tree->Document() : nullptr;
    if (!document || !layout_box_) return nullptr;
    return document->GetFrameEnvironment(this, true);
}

}  // namespace velka
