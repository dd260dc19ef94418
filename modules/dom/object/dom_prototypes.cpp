#include "dom/object/dom_prototypes.h"

#include "dom/document/dom_html_document.h"
#include "dom/object/dom_global_context.h"

namespace velka {

namespace {

// The methods of each row come with the classes of the rows.
constexpr DomPrototypeRowInfo kRows[kDomPrototypeCount] = {
    {nullptr, nullptr, -1},                           // Navigator
    {nullptr, nullptr, -1},                           // History
    {nullptr, nullptr, -1},                           // Location
    {nullptr, nullptr, -1},                           // PluginArray
    {nullptr, nullptr, kProtoNode},                   // Document
    {nullptr, nullptr, kProtoNode},                   // DocumentFragment
    {nullptr, nullptr, -1},                           // Node
    {nullptr, nullptr, -1},                           // NodeList
    {nullptr, nullptr, -1},                           // NamedNodeMap
    {nullptr, nullptr, kProtoNode},                   // CharacterData
    {nullptr, nullptr, kProtoNode},                   // Attr
    {nullptr, nullptr, kProtoNode},                   // Element
    {nullptr, nullptr, kProtoCharacterData},          // Text
    {nullptr, nullptr, kProtoCharacterData},          // Comment
    {nullptr, nullptr, kProtoText},                   // CDATASection
    {nullptr, nullptr, kProtoNode},                   // DocumentType
    {nullptr, nullptr, kProtoNode},                   // Notation
    {nullptr, nullptr, kProtoNode},                   // Entity
    {nullptr, nullptr, kProtoNode},                   // EntityReference
    {nullptr, nullptr, kProtoNode},                   // ProcessingInstruction
    {nullptr, nullptr, -1},                           // Event
    {nullptr, nullptr, kProtoEvent},                  // UIEvent
    {nullptr, nullptr, kProtoUiEvent},                // MouseEvent
    {nullptr, nullptr, -1},                           // HTMLCollection
    {nullptr, nullptr, kProtoHtmlCollection},         // HTMLOptionsCollection
    {nullptr, kHtmlDocumentMethods, kProtoDocument},  // HTMLDocument
    {nullptr, nullptr, kProtoElement},                // HTMLElement
    {nullptr, nullptr, -1},                           // CSSStyleDeclaration
};

}  // namespace

const DomPrototypeRowInfo& DomPrototypeRowOf(int row) {
    return kRows[row];
}

void DomPrototype::Init(ScriptGlobalContext*) {
    for (; methods_ && methods_->function; ++methods_) DomFunction::Create(this, *methods_);
    for (; valued_methods_ && valued_methods_->function; ++valued_methods_)
        DomFunction::CreateValued(this, *valued_methods_);
}

}  // namespace velka
