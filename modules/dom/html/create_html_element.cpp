/*
 * Makes the script-visible object for a markup element and binds it to a new engine object. The
 * element's type is looked up in the class table, whose row gives both the C++ class to build and
 * the index of the prototype to use; a type without a row gets a plain element and the general
 * HTML prototype. The caller receives the object only once binding has fully succeeded, and every
 * failure is reported as out of memory.
 */
#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "dom/forms/dom_form_elements.h"
#include "dom/html/dom_html_element.h"
#include "dom/html/dom_html_special_elements.h"
#include "dom/html/dom_html_table_elements.h"
#include "dom/object/dom_global_context.h"

namespace velka {

namespace {

// Answers null when the allocation fails, since nothing here throws for lack of memory. The kind
// picks only the C++ class, while class_index is passed through unchanged, so kinds that share a
// class, such as kInput and kButton, can still carry different indexes.
DomHtmlElement* MakeObject(DomHtmlKind kind, MarkupElement* element, int class_index) {
    switch (kind) {
        case DomHtmlKind::kAnchor:
            return new (std::nothrow) DomHtmlAnchorElement(element, class_index);
        case DomHtmlKind::kArea:
            return new (std::nothrow) DomHtmlAreaElement(element, class_index);
        case DomHtmlKind::kImage:
            return new (std::nothrow) DomHtmlImageElement(element, class_index);
        case DomHtmlKind::kMap:
            return new (std::nothrow) DomHtmlMapElement(element, class_index);
        case DomHtmlKind::kScript:
            return new (std::nothrow) DomHtmlScriptElement(element, class_index);
        case DomHtmlKind::kTitle:
            return new (std::nothrow) DomHtmlTitleElement(element, class_index);
        case DomHtmlKind::kBody:
            return new (std::nothrow) DomHtmlBodyElement(element, class_index);
        case DomHtmlKind::kRoot:
            return new (std::nothrow) DomHtmlRootElement(element, class_index);
        case DomHtmlKind::kFrame:
            return new (std::nothrow) DomHtmlFrameElement(element, class_index);
        case DomHtmlKind::kObject:
            return new (std::nothrow) DomHtmlObjectElement(element, class_index);
        case DomHtmlKind::kTable:
            return new (std::nothrow) DomHtmlTableElement(element, class_index);
        case DomHtmlKind::kTableSection:
            return new (std::nothrow) DomHtmlTableSectionElement(element, class_index);
        case DomHtmlKind::kTableRow:
            return new (std::nothrow) DomHtmlTableRowElement(element, class_index);
        case DomHtmlKind::kTableCell:
            return new (std::nothrow) DomHtmlTableCellElement(element, class_index);
        case DomHtmlKind::kForm:
            return new (std::nothrow) DomHtmlFormElement(element, class_index);
        case DomHtmlKind::kSelect:
            return new (std::nothrow) DomHtmlSelectElement(element, class_index);
        case DomHtmlKind::kOption:
            return new (std::nothrow) DomHtmlOptionElement(element, class_index);
        case DomHtmlKind::kInput:
        case DomHtmlKind::kTextArea:
        case DomHtmlKind::kButton:
        case DomHtmlKind::kFormPart:
            return new (std::nothrow) DomHtmlControlElement(element, class_index);
        default:
            // Plug-in elements behave as plain ones.
            return new (std::nothrow) DomHtmlElement(element, class_index);
    }
}

}  // namespace

// The element and the runtime must not be null, as both are used unchecked. On failure out stays
// null.
int CreateHtmlElementObject(MarkupElement* element, DomGlobalContext* runtime, DomNode*& out) {
    out = nullptr;
    const DomHtmlClassRow* row = FindHtmlClassRow(element->Type());
    const int class_index = row ? row->class_index : kHtmlClassNone;
    DomHtmlElement* made = MakeObject(row ? row->kind : DomHtmlKind::kPlain, element, class_index);
    if (!made) return kStatusOutOfMemory;
    // The choice has to follow the row: without one, class_index is kHtmlClassNone, which is no
    // index to look a prototype up by.
    ScriptObject* prototype = row ? runtime->GetElementPrototype(class_index) : runtime->GetPrototype(kProtoHtmlElement);
    // The order of the tests matters: with no prototype, Bind is not called and the object stays
    // unbound.
    if (!prototype || made->Bind(runtime, prototype, made->ClassName(), true) < 0) {
        // A bound object goes with its engine object.
        if (!made->EngineObject()) {
            // Reached when there was no prototype or no engine object could be made, so nothing
            // else owns the object. If Bind failed only at the keep-alive link, the engine object
            // already exists and deleting here would free the object twice.
            made->ForgetTreeNode();
            delete made;
        }
        return kStatusOutOfMemory;
    }
    out = made;
    return kStatusOk;
}

}  // namespace velka
