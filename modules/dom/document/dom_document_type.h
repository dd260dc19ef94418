#pragma once

#include <string>

#include "dom/node/dom_node.h"

namespace velka {

// A document type: its name and public and system ids; no tree node.
class DomDocumentType : public DomNode {
public:
    DomDocumentType() : DomNode(kDocumentTypeNode) {}

    bool IsOfType(int32_t type) override { return type == kDomDocumentType || DomNode::IsOfType(type); }

    // Binds a document type in the runtime (null texts are empty); 0, -2.
    [[nodiscard]] static int Create(ScriptGlobalContext* runtime, const char16_t* name,
                                    const char16_t* public_id, const char16_t* system_id,
                                    DomDocumentType*& out);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

private:
    std::u16string name_;
    std::u16string public_id_;
    std::u16string system_id_;
};

}  // namespace velka
