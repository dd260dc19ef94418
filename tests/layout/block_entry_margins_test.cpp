/*
 * Follows a margin collapse from a block's entry down to the block's content, to show that the
 * entry supplies a cascade level for its own element, with computed properties, and clears it
 * afterwards. LeafContent ends the path: it notes which level reached it and then calls the base
 * class. Freed cascade entries go to a shared pool, so the test empties the pool first, counts it
 * after its own cleanup and empties it again.
 */
#include <gtest/gtest.h>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout_fixture.h"
#include "test_document.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"

namespace velka {
namespace {

// A content without children: its margins are its element's own.
class LeafContent : public BoxContent {
public:
    LeafContent() : BoxContent(nullptr) {}
    std::int32_t GetHeight() override { return 10; }
    std::int32_t GetContentHeight() override { return 10; }
    std::int32_t GetBaseline() override { return 10; }
    int Layout(CascadeEntry*, LayoutContext*, MarkupElement*, int) override { return 1; }
    // Records the level the collapsing runs with.
    int CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) override {
        seen = level->element;
        seen_flag = flag;
        // A nonzero display is taken as the sign that the level's properties have been computed.
        seen_computed = level->properties.display != 0;
        return BoxContent::CollapseBottomMargin(level, margins, flag);
    }
    int CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) override {
        seen = level->element;
        return BoxContent::CollapseTopMargin(level, margins);
    }
    // The start values differ from what the test expects, so a call that never arrives is noticed.
    MarkupElement* seen = nullptr;
    int seen_flag = -1;
    bool seen_computed = false;
};

// A DIV whose container holds the entry of a P block: the P's margins
// collapse through the DIV with the P's level pushed only for the walk.
TEST_F(LayoutFixture, BlockEntriesCollapseMarginsWithTheirOwnLevel) {
    // The pool is shared with the tests before this one; it starts empty.
    CascadeEntry::FreePool();
    MarkupElement* div = Make(kTagDiv);
    MarkupElement* p = Make(kTagP, div);
    auto* div_box = new (std::nothrow) PlainBox(div);
    auto* div_content = new (std::nothrow) BlockContainer(div_box);
    div_box->SetContent(div_content);
    div->SetLayoutBox(div_box);
    auto* p_content = new (std::nothrow) LeafContent();
    auto* p_box = new (std::nothrow) BlockBox(p, p_content);
    p->SetLayoutBox(p_box);
    p_box->Face()->AppendTo(&div_content->Entries());

    TestDocument document(nullptr, &tree_);
    document.facts.layout_document = &document;
    ListHead chain;
    CascadeEntry* root = AllocateCascadeEntry();
    root->AppendTo(&chain);
    root->properties.Reset(nullptr, nullptr);
    root->facts = &document.facts;
    CascadeEntry* div_level = root->PushElement(nullptr, div, false);
    ASSERT_NE(div_level, nullptr);
    div_level->facts = &document.facts;
    div_level->properties.Reset(nullptr, nullptr);

    CollapsedMargins bottom;
    // The caller passes 0 but the content sees 1, because P is the only entry in the DIV's list
    // and therefore its last.
    EXPECT_EQ(p_box->Face()->CollapseBottomMargin(div_level, bottom, 0), 1);
    EXPECT_EQ(p_content->seen, p) << "the content collapses with the paragraph's own level";
    EXPECT_EQ(p_content->seen_flag, 1) << "as the last entry of its own content";
    EXPECT_TRUE(p_content->seen_computed) << "its properties were computed for the walk";
    // The level object stays below the DIV's level after the walk; only its element is cleared, so
    // the next walk can use it again.
    ASSERT_NE(div_level->Deeper(), nullptr);
    EXPECT_EQ(div_level->Deeper()->element, nullptr) << "the paragraph's level is cleared again";

    // Reset so that the check after the top margin cannot pass on what the bottom walk left
    // behind.
    p_content->seen = nullptr;
    CollapsedMargins top;
    EXPECT_EQ(p_box->Face()->CollapseTopMargin(div_level, top), 1);
    EXPECT_EQ(p_content->seen, p);
    EXPECT_EQ(div_level->Deeper()->element, nullptr);
    // Each link is taken out of the chain before it is deleted, so First() moves on to the next
    // one and ends with null.
    while (ListLink* link = chain.First()) {
        link->Unlink();
        delete static_cast<CascadeEntry*>(link);
    }
    // The three are the root's level, the DIV's and the one for P. The second walk added no
    // fourth, as it used P's level again.
    EXPECT_EQ(CascadeEntry::PoolSize(), 3);
    CascadeEntry::FreePool();
}

}  // namespace
}  // namespace velka
