#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The form classes' own methods: FORM (submit, reset, item, namedItem),
// SELECT (add, remove, item, namedItem), its options collection (add,
// remove) and TEXTAREA (select).
extern const DomValuedMethodRow kFormMethods[];
// select of a text control (TEXTAREA, INPUT of a text or password type):
// its whole text is selected, then a select event goes to it.
[[nodiscard]] unsigned DomSelectControlText(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                            ScriptGlobalContext* runtime, int32_t method);
extern const DomValuedMethodRow kSelectMethods[];
extern const DomValuedMethodRow kTextControlMethods[];
extern const DomValuedMethodRow kOptionsCollectionMethods[];

}  // namespace velka
