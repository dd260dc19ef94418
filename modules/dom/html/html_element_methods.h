#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The methods of the HTMLElement prototype: focus, blur, toString,
// removeNode and the three insertAdjacent methods.
extern const DomValuedMethodRow kHtmlElementMethods[];
// click, on the prototypes of anchors, buttons and inputs.
extern const DomValuedMethodRow kClickableElementMethods[];
// click and select, on the prototype of inputs.
extern const DomValuedMethodRow kInputElementMethods[];
// The table parts' methods (dom_html_table_methods.cpp).
extern const DomValuedMethodRow kTableMethods[];
extern const DomValuedMethodRow kTableSectionMethods[];
extern const DomValuedMethodRow kTableRowMethods[];

}  // namespace velka
