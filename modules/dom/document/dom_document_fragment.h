#pragma once

#include "dom/node/dom_node.h"

namespace velka {

// A document fragment: a container of its own (owned, linked back to the
// fragment) whose children move into the tree when the fragment is
// inserted. Every fragment is kept alive with its document.
class DomDocumentFragment : public DomNode {
public:
    DomDocumentFragment() : DomNode(kDocumentFragmentNode) {}
    // Frees the container with every node still in it.
    ~DomDocumentFragment() override;

    bool IsOfType(int32_t type) override { return type == kDomDocumentFragment || DomNode::IsOfType(type); }

    MarkupElement* GetContainer() const override { return container_; }
    void ForgetTreeNode() override { container_ = nullptr; }

    // A fragment of the node's owner document over the container (null:
    // a new empty one). 0, -1, -2; a container given is freed on failure.
    [[nodiscard]] static int Create(DomNode* context, MarkupElement* container, DomDocumentFragment*& out);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    MarkupElement* container_ = nullptr;
};

}  // namespace velka
