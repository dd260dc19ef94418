#pragma once

#include "dom/object/dom_object.h"

namespace velka {

// The window object of a document's scripts, bound to its runtime's global
// object, whose own properties window, self and document it sets; the rest
// of the window family (location, history, timers, dialogs) comes with the
// window objects of their own.
class DomWindow : public DomObject {
public:
    int IsOfType(int32_t type) override { return type == kDomWindow || DomObject::IsOfType(type); }
    // Registers the window's methods on its engine object.
    void Init(ScriptGlobalContext* runtime) override;

    // Puts window, self and the document object on the global object; 0
    // or -2.
    [[nodiscard]] int DefineProperties(DomObject* document);
};

}  // namespace velka
