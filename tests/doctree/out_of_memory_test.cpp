/*
 * Makes allocations fail at successive points to check that element construction and HTML parsing
 * report the failure and leave trees that can still be deleted. Each round sets a budget, installs
 * the hook, makes one call and removes the hook again. Setup and cleanup therefore stay outside
 * the budget.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"

namespace velka {
namespace {

// Refuses every allocation after the first `allowed` ones.
int GlobalAllowedAllocations = 0;

// Returning true refuses the allocation. With a budget of 2, the counter reads 2 and 1 for the two
// that pass, then 0 and below, so later ones keep failing.
bool RefuseAfterBudget(std::size_t) { return GlobalAllowedAllocations-- <= 0; }

class OutOfMemoryTest : public ElementFixture {
protected:
    void TearDown() override {
        SetAllocationFailureHook(nullptr);
        ElementFixture::TearDown();
    }
};

TEST_F(OutOfMemoryTest, ElementConstructionSetsTheErrorState) {
    TokenList attributes({{u"title", u"t"}, {u"alt", u"a"}, {u"class", u"c"}, {u"coords", u"1,2"}});
    for (int budget = 0; budget < 6; ++budget) {
        DocumentTree tree;
        // Created before the hook is set, so the budget covers only what Construct allocates.
        auto* element = new MarkupElement;
        GlobalAllowedAllocations = budget;
        SetAllocationFailureHook(RefuseAfterBudget);
        const int status = element->Construct(&tree, kNsHtml, kTagArea, attributes.Get(), 0);
        SetAllocationFailureHook(nullptr);
        // A larger budget may be enough, so success is accepted too.
        if (status < 0) {
            EXPECT_EQ(status, -2);
            EXPECT_EQ(tree.ErrorState(), 1);
        }
        DeleteElementSubtree(element);
    }
}

TEST_F(OutOfMemoryTest, TreeBuilderAnswersOutOfMemory) {
    const std::u16string source = u"<html><body><table><tr><td class=a>x<p>y<b>z</b></table><select><option>o";
    for (int budget = 0; budget < 40; ++budget) {
        DocumentTree tree;
        auto* root = new MarkupElement;
        ASSERT_EQ(root->Construct(&tree, 0, kElementRoot, nullptr, 0), 0);
        tree.SetRootElement(root);
        // The pushback is global; clearing it keeps tokens of an aborted round out of this one.
        GlobalTokenPushback.Clear();
        SourceSlice slice{source.data(), source.data() + source.size(), false};
        GlobalAllowedAllocations = budget;
        SetAllocationFailureHook(RefuseAfterBudget);
        const int result = ParseHtmlContent(root, &tree, slice, 0, false, nullptr);
        SetAllocationFailureHook(nullptr);
        EXPECT_TRUE(result == kBuilderEnded || result == kBuilderOutOfMemory) << budget;
        if (result == kBuilderOutOfMemory) {
            EXPECT_EQ(tree.ErrorState(), 1);
        }
        // Runs after failed parses too, so a half-built tree must be fit for deletion.
        DeleteElementSubtree(root);
    }
}

}  // namespace
}  // namespace velka
