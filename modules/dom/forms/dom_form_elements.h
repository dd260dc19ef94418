#pragma once

#include "dom/collections/dom_html_collection.h"
#include "dom/html/dom_html_element.h"

namespace velka {

// The engine-object indexes where form objects keep their collections.
inline constexpr uint32_t kCachedFormElements = 20;
inline constexpr uint32_t kCachedOptions = 45;

// FORM: its controls (elements, length, by index and by name), submit and
// reset.
class DomHtmlFormElement final : public DomTypedHtmlElement<kDomFormElement> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;

    // The controls of the form, made on first use; null when out of
    // memory.
    DomHtmlCollection* Elements();
};

// SELECT: its options (by index, added, removed, the list's length), the
// selected index and value.
class DomHtmlSelectElement final : public DomTypedHtmlElement<kDomSelectElement> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutIndex(uint32_t index, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;

    // The options collection, made on first use; null when out of memory.
    DomHtmlCollection* Options();
    // add (option, before) and remove (index or option): call flags.
    [[nodiscard]] unsigned Add(HostValue* arguments, int32_t count, HostValue* result, ScriptGlobalContext* runtime);
    [[nodiscard]] unsigned Remove(HostValue* arguments, int32_t count, HostValue* result);

private:
    // Gives the list that many options (empty ones appended, the last ones
    // removed); a status.
    [[nodiscard]] int SetLength(int length, ScriptGlobalContext* runtime);
    // The option at the index becomes the object given (empty options
    // first fill the gap); a status.
    [[nodiscard]] int PutOption(int index, DomNode* option, ScriptGlobalContext* runtime);
    // Inserts the option before the reference option (null: at the end);
    // a status.
    [[nodiscard]] int InsertOption(DomNode* option, DomNode* reference);
    // Whether the object is an option of this select.
    bool OwnsOption(DomNode* option);
};

// A select's options: reads and writes of the list's length, selected
// index and value, and index assignments, are the select's.
class DomHtmlOptionsCollection final : public DomHtmlCollection {
public:
    bool IsOfType(int32_t type) override { return type == kDomOptionsCollection || DomHtmlCollection::IsOfType(type); }
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutIndex(uint32_t index, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

private:
    DomHtmlSelectElement* Select() const;
};

// OPTION: its index in its select, whether it is selected, its text.
class DomHtmlOptionElement final : public DomTypedHtmlElement<kDomOptionElement> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// INPUT, TEXTAREA, BUTTON and the form parts (LABEL, LEGEND, FIELDSET,
// ISINDEX): the values of their controls and their form.
class DomHtmlControlElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

private:
    // Before an input of a form is renamed, the form keeps it under its
    // current name, where lookups still find it. 0 or -2.
    [[nodiscard]] int KeepFormerName(MarkupElement* element);
};

}  // namespace velka
