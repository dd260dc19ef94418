#pragma once

#include "dom/html/dom_html_element.h"

namespace velka {

// Engine-object indexes of the collections the table parts make on first
// read.
enum DomTableCachedIndex : uint32_t {
    kCachedCells = 7,
    kCachedRows = 60,
    kCachedBodies = 74,
};

// TABLE: its caption, head and foot, rows and bodies, and the methods that
// make and remove them.
class DomHtmlTableElement final : public DomTypedHtmlElement<kDomHtmlTable> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

    // The table's first child of the type (CAPTION, THEAD, TFOOT, TBODY),
    // or null.
    [[nodiscard]] MarkupElement* FindPart(int type) const;
    // createCaption, createTHead, createTFoot: the part, made and placed
    // when missing; call flags.
    [[nodiscard]] unsigned CreatePart(int type, HostValue* result);
    // deleteCaption, deleteTHead, deleteTFoot; call flags.
    [[nodiscard]] unsigned DeletePart(int type);
    // insertRow and deleteRow with the table's index rules; call flags.
    [[nodiscard]] unsigned InsertRow(int index, HostValue* result);

private:
    // The child a new part of the type goes before (null: at the end).
    [[nodiscard]] MarkupElement* PlaceOfPart(int type) const;
    // caption, tHead and tFoot assigned; a put result.
    [[nodiscard]] int PutPart(int type, HostValue* value);
};

// TBODY, THEAD, TFOOT: their rows.
class DomHtmlTableSectionElement final : public DomTypedHtmlElement<kDomHtmlTableSection> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// TR: its cells and its place among the table's and the section's rows.
class DomHtmlTableRowElement final : public DomTypedHtmlElement<kDomHtmlTableRow> {
public:
    using DomTypedHtmlElement::DomTypedHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// TD and TH: their place in the row.
class DomHtmlTableCellElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// A new HTML element of the tag inserted into the container before a child
// (null: at the end), with its object as the call's answer; call flags.
[[nodiscard]] unsigned DomInsertNewElement(DomNode* owner, MarkupElement* container, const char16_t* tag,
                                           MarkupElement* before, HostValue* result);
// An index row or cell operation of a section or row (and of a table with
// rows): -1 means the count for insertions and the last for deletions;
// outside the range INDEX_SIZE_ERR; call flags.
[[nodiscard]] unsigned DomInsertItem(DomHtmlElement* owner, int kind, const char16_t* tag, int index,
                                     HostValue* result);
[[nodiscard]] unsigned DomDeleteItem(DomHtmlElement* owner, int kind, int index, HostValue* result);

}  // namespace velka
