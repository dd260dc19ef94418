#pragma once

#include "dom/node/dom_node.h"

namespace velka {

class DomDocumentType;
class DomImplementation;

// The document node. The environment's own document reads the parsed tree
// (its root is the container of the top-level nodes); a document made by a
// script owns a container of its own. The document element is the first
// element among the container's children.
class DomDocument : public DomNode {
public:
    DomDocument();
    // Frees the container a script-made document owns.
    ~DomDocument() override;

    bool IsOfType(int32_t type) override { return type == kDomDocument || DomNode::IsOfType(type); }

    MarkupElement* GetContainer() const override;
    // Gives up the container a script-made document owns (the caller
    // frees it): the document stands for the page's tree from now on.
    MarkupElement* TakeContainer();
    void ForgetTreeNode() override { container_ = nullptr; }

    // Makes a document of the implementation with an empty container (an
    // HTML document with html); 0, -2.
    [[nodiscard]] static int Create(DomImplementation* implementation, bool html, DomDocument*& out);

    // The root element's tree node, or null.
    MarkupElement* DocumentElement() const;
    // Whether this is the document of the environment's page.
    bool IsEnvironmentDocument() const;
    DomImplementation* Implementation() const { return implementation_; }
    void SetImplementation(DomImplementation* implementation) { implementation_ = implementation; }
    // The doctype: the given one, else for the page's document the one its
    // DOCTYPE declared; null when none. A status.
    [[nodiscard]] int EnsureDoctype(DomDocumentType* given);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    MarkupElement* container_ = nullptr;
    DomImplementation* implementation_ = nullptr;
    DomDocumentType* doctype_ = nullptr;
};

// createElement (namespaced: createElementNS with the URI or null) on the
// document for the calling runtime; call flags (NAMESPACE_ERR for a prefix
// without URI).
[[nodiscard]] unsigned DomCreateElementIn(DomDocument* document, const char16_t* uri, const char16_t* name,
                                          bool namespaced, HostValue* result, ScriptGlobalContext* runtime);

// The methods of the Document prototype.
extern const DomValuedMethodRow kDocumentMethods[];

}  // namespace velka
