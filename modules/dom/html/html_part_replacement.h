#pragma once

#include "ecmascript/embedding/host_value.h"

namespace velka {

class DomDocument;
class DomNode;
class MarkupElement;

// Tells the node's environment that its tree changed (the live
// collections count again).
void DomCountChange(DomNode* node);

// Puts the HTML element of the value, of the type, into the container in
// place of the existing part (when there is one), else before place (null:
// at the end): a table's caption, head and foot, a document's body. The
// element leaves its old place first. HIERARCHY_REQUEST_ERR for anything
// else, or an element that holds the container; WRONG_DOCUMENT_ERR for an
// element of another document than owner. The exceptions are thrown for
// self. A put result.
[[nodiscard]] int DomReplacePart(DomNode* self, DomDocument* owner, MarkupElement* container, int type,
                                 MarkupElement* existing, MarkupElement* place, HostValue* value);

}  // namespace velka
