#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The form classes' own methods: FORM (submit, reset, item, namedItem),
// SELECT (add, remove, item, namedItem), its options collection (add,
// remove) and TEXTAREA (select).
extern const DomValuedMethodRow kFormMethods[];
extern const DomValuedMethodRow kSelectMethods[];
extern const DomValuedMethodRow kTextControlMethods[];
extern const DomValuedMethodRow kOptionsCollectionMethods[];

}  // namespace velka
