#pragma once

#include <string>

#include "dom/node/dom_node.h"

namespace velka {

// The text-like nodes: text, CDATA sections, comments and processing
// instructions, whose content is the text of the wrapped tree node.
class DomCharacterData : public DomNode {
public:
    DomCharacterData(int node_type, MarkupElement* element) : DomNode(node_type), element_(element) {}
    // Releases the tree node (a tree out of the document may go with it).
    ~DomCharacterData() override;

    bool IsOfType(int32_t type) override { return type == kDomCharacterData || DomNode::IsOfType(type); }

    MarkupElement* GetMarkupElement() const override { return element_; }
    void ForgetTreeNode() override { element_ = nullptr; }

    // The node's text into out; 0 or -2.
    [[nodiscard]] int GetData(std::u16string& out) const;
    // Whether the node can hold a text of that many units (a text node
    // holds at most MarkupElement::kMaxTextLength).
    bool Holds(std::size_t length) const;
    // Replaces the text (the view follows); 0 or a negative status.
    [[nodiscard]] int SetData(const std::u16string& text);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    MarkupElement* element_;
};

class DomText : public DomCharacterData {
public:
    explicit DomText(MarkupElement* element, int node_type = kTextNode)
        : DomCharacterData(node_type, element) {}
    bool IsOfType(int32_t type) override { return type == kDomText || DomCharacterData::IsOfType(type); }
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;

    // A new text node of the context node's owner document; 0, -1, -2.
    [[nodiscard]] static int Create(DomNode* context, const char16_t* text, DomText*& out);
};

class DomCdataSection final : public DomText {
public:
    explicit DomCdataSection(MarkupElement* element) : DomText(element, kCdataSectionNode) {}
    bool IsOfType(int32_t type) override { return type == kDomCdataSection || DomText::IsOfType(type); }
};

class DomComment final : public DomCharacterData {
public:
    explicit DomComment(MarkupElement* element) : DomCharacterData(kCommentNode, element) {}
    bool IsOfType(int32_t type) override { return type == kDomComment || DomCharacterData::IsOfType(type); }
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// A processing instruction: the data handling of character data, but not
// of its class (no editing methods, no length).
class DomProcessingInstruction final : public DomCharacterData {
public:
    explicit DomProcessingInstruction(MarkupElement* element)
        : DomCharacterData(kProcessingInstructionNode, element) {}
    bool IsOfType(int32_t type) override {
        return type == kDomProcessingInstruction || DomNode::IsOfType(type);
    }
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// The methods of the CharacterData and Text prototypes.
extern const DomValuedMethodRow kCharacterDataMethods[];
extern const DomValuedMethodRow kTextMethods[];

}  // namespace velka
