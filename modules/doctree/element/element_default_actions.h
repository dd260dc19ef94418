#pragma once

namespace velka {

class DocumentActions;
class MarkupElement;

// Enter in a text field: a click on the field's default submit button when
// its form object names one, else a submit event to the field's FORM or
// ISINDEX. 1 when dispatched, 0 without a form, or a negative status.
[[nodiscard]] int SubmitFromTextField(MarkupElement* field, DocumentActions* document);

// The WML reaction to a changed selection: the SELECT (given, or the one
// around the OPTION) sets its WML variables, and the OPTION (given, or the
// selected one) runs its onpick task. 1 when handled, 0 without a WML
// context or a list, or the failure status (reported to the window).
[[nodiscard]] int ProcessWmlSelectChange(MarkupElement* select, MarkupElement* option, DocumentActions* document);

// Whether the node or an ancestor has a script handler for the event type;
// 0 without a document.
int CallDocumentHook(MarkupElement* node, DocumentActions* document, int event_type, int flag);
// Makes sure the node has its script object: 0, -1 without a script
// environment, or a negative status.
[[nodiscard]] int QueryDocumentHandler(MarkupElement* node, DocumentActions* document);

}  // namespace velka
