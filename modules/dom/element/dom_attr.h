#pragma once

#include <string>

#include "dom/node/dom_node.h"

namespace velka {

class DomElement;

// An attribute node. Attached, its value lives in the element; detached
// (made by createAttribute, or removed from its element) it keeps a value
// of its own.
class DomAttr : public DomNode {
public:
    DomAttr() : DomNode(kAttributeNode) {}
    // Unlinks itself from its owner element's list.
    ~DomAttr() override;

    bool IsOfType(int32_t type) override { return type == kDomAttr || DomNode::IsOfType(type); }

    // A detached Attr of the context node's runtime and owner document
    // (URI and prefix may be null); 0, -2.
    [[nodiscard]] static int Create(DomNode* context, const char16_t* name, const char16_t* uri,
                                    const char16_t* prefix, DomAttr*& out);
    // A detached copy with the current value; 0, -2.
    [[nodiscard]] int Clone(DomNode* context, DomAttr*& out);

    DomElement* OwnerElement() const { return owner_; }
    DomAttr* Next() const { return next_; }
    const std::u16string& Name() const { return name_; }
    // Null without a namespace URI (prefix).
    const char16_t* Uri() const { return has_uri_ ? uri_.c_str() : nullptr; }
    const char16_t* Prefix() const { return has_prefix_ ? prefix_.c_str() : nullptr; }

    // Puts the Attr at the head of the element's list; its own value goes.
    void Attach(DomElement* element);
    // Keeps the current value and leaves the element's list.
    void Detach();
    // The element's current value copied into the Attr.
    void Snapshot();
    // -2 without namespace URI, else the URI's namespace index.
    int NamespaceIndex() const;
    // The value into out; 0 or -2.
    [[nodiscard]] int GetValue(std::u16string& out) const;
    [[nodiscard]] int SetValue(const char16_t* text);
    // Whether the Attr stands for the name (and URI, when it has one).
    bool MatchesName(const char16_t* name, const char16_t* uri, bool xml) const;
    std::u16string QualifiedName() const;

    // Unlinks from the list without a snapshot (the element goes).
    void ForgetOwner() {
        owner_ = nullptr;
        next_ = nullptr;
    }
    void SetNext(DomAttr* next) { next_ = next; }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    // Leaves the owner element's list.
    void Unlink();

    DomElement* owner_ = nullptr;
    DomAttr* next_ = nullptr;
    std::u16string name_;
    std::u16string value_;
    std::u16string uri_;
    std::u16string prefix_;
    bool has_uri_ = false;
    bool has_prefix_ = false;
};

}  // namespace velka
