#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/namespaces/namespace_table.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/hint_entry.h"
#include "style/cascade/style_document_facts.h"

namespace velka {

class CssDeclarationList;
class MemoryManager;

// A document tree with the program's memory manager, namespace table,
// hint-entry cache and style module, and HTML elements whose STYLE attributes are parsed from
// text; everything made is freed after the test.
class CascadeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An HTML element of the type, a child of the parent when one is given.
    MarkupElement* Make(int type, MarkupElement* parent = nullptr);
    // Replaces the element's STYLE attribute by the parsed text (none for
    // an empty text).
    void SetStyle(MarkupElement* element, const std::u16string& style);
    // Replaces the element's STYLE attribute by a list built by the test
    // (the fixture releases it).
    void SetDeclarations(MarkupElement* element, CssDeclarationList* list);
    // Cascades and computes the element and each of its ancestors below
    // the document root, outermost first, the first from the root facts;
    // answers the element's record.
    CascadedProps ComputeBelow(MarkupElement* element, MarkupElement* document_root, const CascadeRootFacts& root);
    // Sets the style and runs the cascade; answers its change mask.
    int Restyle(MarkupElement* element, const std::u16string& style);

    static const HintEntry* Hints(const MarkupElement* element) {
        return static_cast<const HintEntry*>(element->HintEntries());
    }
    // The element's hint of a code, null when it has none.
    static const HintEntry* Find(const MarkupElement* element, int code);
    // The codes of the element's hints in order.
    static std::vector<int> Codes(const MarkupElement* element);

    DocumentTree tree_;
    StyleDocumentFacts facts_;
    NamespaceTable* table_ = nullptr;
    MemoryManager* memory_ = nullptr;
    std::vector<MarkupElement*> made_;
    std::vector<CssDeclarationList*> lists_;
};

}  // namespace velka
