#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// One row of the prototype table: its methods and the row it inherits
// from (-1: the runtime's Object prototype).
struct DomPrototypeRowInfo {
    const DomMethodRow* methods;
    const DomValuedMethodRow* valued_methods;
    int parent;
};

// The row of a prototype number (0 to 27).
[[nodiscard]] const DomPrototypeRowInfo& DomPrototypeRowOf(int row);

// A prototype object: registers its row's methods when the engine first
// touches it; every runtime may read it (the objects check).
class DomPrototype : public DomObject {
public:
    DomPrototype(const DomMethodRow* methods, const DomValuedMethodRow* valued_methods)
        : methods_(methods), valued_methods_(valued_methods) {}

    void Init(ScriptGlobalContext* runtime) override;
    int SecurityCheck(ScriptGlobalContext*) override { return 1; }

private:
    const DomMethodRow* methods_;
    const DomValuedMethodRow* valued_methods_;
};

}  // namespace velka
