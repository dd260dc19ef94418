#pragma once

#include "dom/object/dom_function.h"

namespace velka {

class DomElement;

// The attributes of an element as a map of Attr nodes by position and by
// name; without an element (a document type's entities and notations) it
// is always empty.
class DomNamedNodeMap : public DomObject {
public:
    bool IsOfType(int32_t type) override { return type == kDomNamedNodeMap || DomObject::IsOfType(type); }

    // Binds a map over the element (null: empty); 0, -2.
    [[nodiscard]] static int Create(ScriptGlobalContext* runtime, DomElement* element, DomNamedNodeMap*& out);

    DomElement* Element() const { return element_; }
    int Count() const;

    int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                ScriptGlobalContext* runtime) override;
    int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    DomElement* element_ = nullptr;
};

// The methods of the NamedNodeMap prototype.
extern const DomValuedMethodRow kNamedNodeMapMethods[];

}  // namespace velka
