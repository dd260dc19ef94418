#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The DOMImplementation of an environment: feature queries and the making
// of documents and document types. Its methods are its own properties.
class DomImplementation : public DomObject {
public:
    bool IsOfType(int32_t type) override { return type == kDomImplementation || DomObject::IsOfType(type); }
    void Init(ScriptGlobalContext* runtime) override;

    // Binds one in the runtime (Object.prototype); 0, -2.
    [[nodiscard]] static int Create(ScriptGlobalContext* runtime, DomImplementation*& out);
};

// hasFeature: the feature (any case) and, when the version is a text,
// that version ("1.0", "2.0", "3.0").
[[nodiscard]] bool DomHasFeature(const char16_t* feature, const char16_t* version);

}  // namespace velka
