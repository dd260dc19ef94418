#pragma once

#include <string>

#include "dom/node/dom_node.h"

namespace velka {

class DomAttr;

// The script object of an element. Attributes live in the element; the
// Attr objects made for them stay linked to the element object (newest
// first) and are collected with it.
class DomElement : public DomNode {
public:
    explicit DomElement(MarkupElement* element) : DomNode(kElementNode), element_(element) {}
    // Detaches its Attr objects and releases the tree node.
    ~DomElement() override;

    bool IsOfType(int32_t type) override { return type == kDomElement || DomNode::IsOfType(type); }

    MarkupElement* GetMarkupElement() const override { return element_; }
    MarkupElement* GetContainer() const override { return element_; }
    void ForgetTreeNode() override { element_ = nullptr; }

    DomAttr* FirstAttr() const { return first_attr_; }
    void SetFirstAttr(DomAttr* attr) { first_attr_ = attr; }

    // The Attr object of an attribute (namespace index -2: none), made and
    // attached when the element has the attribute and create is set; null
    // when there is none. 0 or -2.
    [[nodiscard]] int GetAttrNode(const char16_t* name, int namespace_index, bool create, DomAttr*& out);
    // Sets the attribute (null value: removes it, detaching its Attr object
    // with the value it had); 0 or a negative status of the tree.
    [[nodiscard]] int SetAttribute(const char16_t* name, int namespace_index, const char16_t* value);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int DeleteName(const char16_t* name, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

protected:
    // A collection cached at the index, made on first read; a get result.
    [[nodiscard]] int GetCachedCollection(uint32_t index, int kind, const char* class_name, HostValue* out);

private:
    [[nodiscard]] int GetAttributesMap(HostValue* out);
    // element.style, made on first read and kept; a get result.
    [[nodiscard]] int GetStyle(HostValue* out);
    [[nodiscard]] int GetLayoutMetric(int atom, HostValue* out);

    MarkupElement* element_;
    DomAttr* first_attr_ = nullptr;
};

// Attaches a detached Attr to the element (setAttributeNode): the answer
// is the Attr it replaced, or null; call flags (DOMException
// INUSE_ATTRIBUTE_ERR for an Attr of another element, WRONG_DOCUMENT_ERR
// for one of another document).
[[nodiscard]] unsigned DomSetAttributeNode(DomElement* element, DomAttr* attr, bool namespaced,
                                           HostValue* result);

// The methods of the Element prototype.
extern const DomValuedMethodRow kElementMethods[];

// Splits a qualified name at its first ':' into prefix and local name.
void DomSplitQualifiedName(const char16_t* qualified, std::u16string& prefix, std::u16string& local);

}  // namespace velka
