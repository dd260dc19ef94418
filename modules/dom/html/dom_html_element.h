#pragma once

#include "dom/element/dom_element.h"
#include "dom/html/html_element_classes.h"

namespace velka {

class TopLevelDocument;

// The script object of an element of the HTML namespace: an Element of its
// class (HTMLDivElement, HTMLTableElement ...) with the common HTML
// properties and the attributes its class reflects. The classes with
// behaviour of their own derive from it and answer their own names first.
class DomHtmlElement : public DomElement {
public:
    DomHtmlElement(MarkupElement* element, int class_index) : DomElement(element), class_index_(class_index) {}

    bool IsOfType(int32_t type) override { return type == kDomHtmlElement || DomElement::IsOfType(type); }

    int ClassIndex() const { return class_index_; }
    const char* ClassName() const { return DomHtmlClassName(class_index_); }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

protected:
    // The document whose view shows the element's tree, null when there is
    // none.
    TopLevelDocument* ShownDocument() const;
    // Answers a text built for the answer; a get result.
    [[nodiscard]] static int ReturnBuiltText(HostValue* out, const char16_t* text, std::size_t length);
    // The element's text content as the answer; a get result.
    [[nodiscard]] int GetTextContent(HostValue* out);
    // Replaces the children by the text (in pieces a text node holds); a
    // put result.
    [[nodiscard]] int ReplaceText(HostValue* value);

private:
    [[nodiscard]] int GetReflected(const DomReflectedProperty& property, HostValue* out);
    [[nodiscard]] int PutReflected(const DomReflectedProperty& property, HostValue* value);
    [[nodiscard]] int GetMarkup(bool text_only, bool outer, HostValue* out);
    [[nodiscard]] int GetSourceIndex(HostValue* out);
    [[nodiscard]] int GetParentElement(HostValue* out);

    int class_index_;
};

// The object of an HTML element for the runtime: the implementation class
// of its type, bound with its class's prototype. 0, -2.
[[nodiscard]] int CreateHtmlElementObject(MarkupElement* element, DomGlobalContext* runtime, DomNode*& out);

// The reflected string attribute of an element object, the empty text when
// it has none.
[[nodiscard]] const char16_t* DomReflectedText(MarkupElement* element, int key);

// The base of an HTML element class that answers a type code of its own
// besides those of every HTML element.
template <int32_t kTypeCode>
class DomTypedHtmlElement : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;

    bool IsOfType(int32_t type) override { return type == kTypeCode || DomHtmlElement::IsOfType(type); }
};

}  // namespace velka
