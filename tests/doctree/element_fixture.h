/*
 * Builds single elements and text nodes by hand for tests that need no parser. Make and MakeText
 * note each element in made_, and TearDown works from that list, so tests may join elements into
 * trees freely.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "namespace_fixture.h"
#include "token_list.h"

namespace velka {

// A namespace table and a document tree for building elements; the
// elements made through Make are deleted after the test.
class ElementFixture : public NamespaceFixture {
protected:
    void TearDown() override {
        std::vector<MarkupElement*> roots;
        // Only elements without a parent are deleted directly, as their children go with them. The
        // roots are collected first, because asking a deleted element for its parent would read
        // freed memory.
        for (MarkupElement* element : made_)
            if (!element->Parent()) roots.push_back(element);
        for (MarkupElement* root : roots) DeleteElementSubtree(root);
        NamespaceFixture::TearDown();
    }

    MarkupElement* Make(int type, TokenList attributes = {}, int namespace_index = 0, int inserted_by = 0) {
        auto* element = new MarkupElement;
        EXPECT_EQ(element->Construct(&tree_, namespace_index, type, attributes.Get(), inserted_by), 0);
        made_.push_back(element);
        return element;
    }

    MarkupElement* MakeText(const std::u16string& text) {
        auto* element = new MarkupElement;
        EXPECT_EQ(element->ConstructText(&tree_, text.data(), static_cast<int>(text.size()), false), 0);
        made_.push_back(element);
        return element;
    }

    // Shows a null text as "(null)", to keep it apart from an empty one.
    static std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : u"(null)"; }

    DocumentTree tree_;
    std::vector<MarkupElement*> made_;
};

}  // namespace velka
