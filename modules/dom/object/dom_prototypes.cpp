/*
 * Holds the table that gives each DOM prototype its methods and its parent, and registers those
 * methods on a prototype object. The parent numbers link rows into chains: HTMLElement leads to
 * Element, then Node, and -1 there ends the chain at the runtime's Object prototype. Rows are
 * found by position, so their order must agree with the kProto numbers. A row left out at the end
 * would be zero-filled, with parent 0 naming the first row instead of -1.
 */
#include "dom/object/dom_prototypes.h"

#include "dom/collections/dom_html_collection.h"
#include "dom/companions/dom_history.h"
#include "dom/companions/dom_location.h"
#include "dom/companions/dom_navigator.h"
#include "dom/forms/form_element_methods.h"
#include "dom/document/dom_html_document.h"
#include "dom/element/dom_element.h"
#include "dom/element/dom_named_node_map.h"
#include "dom/events/dom_event.h"
#include "dom/html/html_element_methods.h"
#include "dom/object/dom_global_context.h"
#include "dom/style/dom_css_style_declaration.h"
#include "dom/text/dom_character_data.h"

namespace velka {

namespace {

// The methods of each row come with the classes of the rows.
constexpr DomPrototypeRowInfo kRows[kDomPrototypeCount] = {
    {kNavigatorMethods, nullptr, -1},                 // Navigator
    {nullptr, kHistoryMethods, -1},                   // History
    {nullptr, kLocationMethods, -1},                  // Location
    {kPluginArrayMethods, nullptr, -1},               // PluginArray
    {nullptr, kDocumentMethods, kProtoNode},          // Document
    {nullptr, nullptr, kProtoNode},                   // DocumentFragment
    {nullptr, kNodeMethods, -1},                      // Node
    {nullptr, kCollectionMethods, -1},                // NodeList
    {nullptr, kNamedNodeMapMethods, -1},              // NamedNodeMap
    {nullptr, kCharacterDataMethods, kProtoNode},     // CharacterData
    {nullptr, nullptr, kProtoNode},                   // Attr
    {nullptr, kElementMethods, kProtoNode},           // Element
    {nullptr, kTextMethods, kProtoCharacterData},     // Text
    {nullptr, nullptr, kProtoCharacterData},          // Comment
    {nullptr, nullptr, kProtoText},                   // CDATASection
    {nullptr, nullptr, kProtoNode},                   // DocumentType
    {nullptr, nullptr, kProtoNode},                   // Notation
    {nullptr, nullptr, kProtoNode},                   // Entity
    {nullptr, nullptr, kProtoNode},                   // EntityReference
    {nullptr, nullptr, kProtoNode},                   // ProcessingInstruction
    {nullptr, kEventMethods, -1},                     // Event
    {nullptr, kUiEventMethods, kProtoEvent},          // UIEvent
    {nullptr, kMouseEventMethods, kProtoUiEvent},     // MouseEvent
    {nullptr, kCollectionMethods, -1},                // HTMLCollection
    {nullptr, kOptionsCollectionMethods, kProtoHtmlCollection},  // HTMLOptionsCollection
    {nullptr, kHtmlDocumentMethods, kProtoDocument},  // HTMLDocument
    {nullptr, kHtmlElementMethods, kProtoElement},    // HTMLElement
    {nullptr, kStyleDeclarationMethods, -1},          // CSSStyleDeclaration
};

}  // namespace

// The number is used directly as the index, so a caller that walks up the parents must stop at -1
// before asking again.
const DomPrototypeRowInfo& DomPrototypeRowOf(int row) {
    return kRows[row];
}

void DomPrototype::Init(ScriptGlobalContext*) {
    // Each method table ends with an entry whose function is null, and a null table means the row
    // has no methods of that kind. The loops advance the members themselves, so after one pass
    // both rest on their end entries and a second Init adds nothing.
    for (; methods_ && methods_->function; ++methods_) DomFunction::Create(this, *methods_);
    for (; valued_methods_ && valued_methods_->function; ++valued_methods_)
        DomFunction::CreateValued(this, *valued_methods_);
}

}  // namespace velka
