/*
 * Exercises the chain of cascade levels that layout keeps, one level per element from the root
 * down, and the moves of elements out of wrappers that layout inserted. SetUp builds a small
 * styled tree and installs a test port that supplies boxes and after content. Chain builds the
 * levels down to an element; tests then push, copy or pop levels and compare the elements that
 * ElementsOf lists. A chain starts with a level that has no element, hence the leading nullptr.
 * Levels point at elements and boxes hang on them, so teardown releases levels, then boxes, then
 * the tree.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "cascade_fixture.h"
#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/stack/cascade_walker.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_element.h"

namespace velka {
namespace {

// A walker that records the text decorations it is told of.
class DecorationWalker : public CascadeWalker {
public:
    int BeginDecoration(MarkupElement* element, int decoration, std::int32_t) override {
        log.push_back("begin " + std::to_string(element->Type()) + " " + std::to_string(decoration));
        return 1;
    }
    void EndDecoration(MarkupElement* element, int decoration) override {
        log.push_back("end " + std::to_string(element->Type()) + " " + std::to_string(decoration));
    }
    std::vector<std::string> log;
};

// A box of a given kind that the tests hang on elements.
class KindBox : public LayoutBoxFace {
public:
    // The test chooses the table part answer, whatever the element's style; the element is
    // borrowed, not owned.
    explicit KindBox(MarkupElement* element, bool table_part = false) : element_(element), table_part_(table_part) {}
    MarkupElement* GetElement() const override { return element_; }
    bool IsTablePart() override { return table_part_; }
    bool IsTextBox() override { return element_->IsTextNode(); }

private:
    MarkupElement* element_;
    bool table_part_;
};

// Makes an element's after content when asked: a generated after element
// appended as the element's last child.
class GeneratingPort : public LayoutPort {
public:
    // A LayoutBox pointer here is really a KindBox, cast by Hang, so it must be cast back to that
    // same type before use.
    LayoutBoxFace* Face(LayoutBox* box) override { return reinterpret_cast<KindBox*>(box); }
    int CreateLayoutBox(MarkupElement* element, CascadeEntry*, LayoutContext*) override {
        Hang(element, false);
        return 0;
    }
    int StopCurrentLine(ContainerContent*, LayoutContext*) override { return kLayoutDone; }
    bool IsFirstContent(ContainerContent*, const MarkupElement*) override { return true; }
    int CreateGeneratedContent(MarkupElement* element, CascadeEntry*, LayoutContext*) override {
        // Counted before the generates check, so a refused request counts as well.
        ++generated;
        if (!generates) return 0;
        auto* after = new MarkupElement;
        if (after->Construct(tree, 0, kTagSpan, nullptr, 0) != 0) return 0;
        after->SetPseudoElementKind(2);
        after->AppendTo(element);
        // 1 reports that content was made and 0 that it was not; the after-content test sees Pop
        // answer 2 and -2 for these.
        return 1;
    }
    // Boxes are deleted through held, so an element hung here has to stay alive until DeleteBoxes
    // runs.
    void Hang(MarkupElement* element, bool table_part) {
        element->SetLayoutBox(reinterpret_cast<LayoutBox*>(new KindBox(element, table_part)));
        held.push_back(element);
    }
    void DeleteBoxes() {
        for (MarkupElement* element : held) {
            delete BoxFaceOf(element);
            element->SetLayoutBox(nullptr);
        }
        held.clear();
    }
    std::vector<MarkupElement*> held;
    DocumentTree* tree = nullptr;
    int generated = 0;
    bool generates = true;
};

// HTML > BODY (20px) > DIV > P > SPAN (2em, underlined) > "hi", and a
// second P after the first.
class CascadePathsTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        SetLayoutPort(&port_);
        port_.tree = &tree_;
        html_ = Make(kTagHtml);
        body_ = Make(kTagBody, html_);
        div_ = Make(kTagDiv, body_);
        p_ = Make(kTagP, div_);
        span_ = Make(kTagSpan, p_);
        text_ = new MarkupElement;
        ASSERT_EQ(text_->ConstructText(&tree_, u"hi", 2, true), 0);
        text_->AppendTo(span_);
        p2_ = Make(kTagP, div_);
        // These sizes give the numbers the tests expect: 20 inherited down to the P, then 2em = 40
        // in the SPAN and its text.
        Restyle(body_, u"font-size: 20px");
        Restyle(span_, u"font-size: 2em; text-decoration: underline");
        for (MarkupElement* e : {html_, div_, p_, p2_}) Restyle(e, u"");
        context_.tree = &tree_;
    }
    void TearDown() override {
        // Levels go first because they point at elements; the boxes go while the port is still
        // installed; the tree goes last.
        chain_.DeleteAll();
        scratch_.DeleteAll();
        port_.DeleteBoxes();
        SetLayoutPort(nullptr);
        CascadeFixture::TearDown();
    }
    // Fills chain_ from the root down and returns the deepest level, that of the element. The
    // chain goes on owning it, so tests use the pointer without freeing it.
    CascadeEntry* Chain(MarkupElement* element) {
        bool rebuilt = false;
        return BuildCascadeChain(element, chain_, nullptr, &tree_, nullptr, rebuilt);
    }
    // The tree takes the sheet over, so it is not freed here. The tests restyle p_ afterwards so
    // that it is matched against the new rules.
    void AddSheet(const std::u16string& css) {
        auto* sheet = new (std::nothrow) CssStyleSheet(nullptr);
        ASSERT_NE(sheet, nullptr);
        const char16_t* piece = css.c_str();
        int length = static_cast<int>(css.size());
        EXPECT_EQ(ParseStyleSheetData(sheet, &tree_, &piece, &length, 1, false, 0), 0);
        tree_.AddAuthorSheet(sheet);
    }
    std::vector<MarkupElement*> ElementsOf(const ListHead& chain) {
        std::vector<MarkupElement*> elements;
        // The cast holds because these lists contain CascadeEntry links and nothing else.
        for (ListLink* link = chain.First(); link; link = link->Next())
            elements.push_back(static_cast<CascadeEntry*>(link)->element);
        return elements;
    }

    GeneratingPort port_;
    ListHead chain_;
    ListHead scratch_;
    LayoutContext context_{nullptr};
    MarkupElement* html_ = nullptr;
    MarkupElement* body_ = nullptr;
    MarkupElement* div_ = nullptr;
    MarkupElement* p_ = nullptr;
    MarkupElement* span_ = nullptr;
    MarkupElement* text_ = nullptr;
    MarkupElement* p2_ = nullptr;
};

TEST_F(CascadePathsTest, AWalkResumingInsideTheTreePushesTheMissingAncestors) {
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    DecorationWalker walker;
    // The chain ends at the DIV and the text lies three levels down, so the P, the SPAN and the
    // text are pushed in that order.
    CascadeEntry* text_level = div_level->PushElementPath(&tree_, text_, &walker, nullptr);
    ASSERT_NE(text_level, nullptr);
    EXPECT_EQ(ElementsOf(chain_), (std::vector<MarkupElement*>{nullptr, html_, body_, div_, p_, span_, text_}));
    EXPECT_EQ(text_level->properties.font_size, 40);
    EXPECT_EQ(walker.log, (std::vector<std::string>{"begin " + std::to_string(kTagSpan) + " 1",
                                                    "begin 128 1"}))
        << "the span's decoration starts, and the text inherits it";
    // The same pointer comes back: a level already in the chain is reused, not pushed twice.
    EXPECT_EQ(div_level->PushElementPath(&tree_, text_, &walker, nullptr), text_level) << "already there";

    // The second paragraph: the levels the walk left are released and
    // their decorations end.
    walker.log.clear();
    // The first P, the SPAN and the text are not on the path to the second P. Once their levels
    // are released, text_level is no longer valid.
    CascadeEntry* p2_level = div_level->PushElementPath(&tree_, p2_, &walker, nullptr);
    ASSERT_NE(p2_level, nullptr);
    EXPECT_EQ(p2_level->element, p2_);
    EXPECT_EQ(p2_level->properties.font_size, 20);
    // Decorations end from the shallower level to the deeper, the order in which they began.
    EXPECT_EQ(walker.log, (std::vector<std::string>{"end " + std::to_string(kTagSpan) + " 1", "end 128 1"}));
    EXPECT_EQ(p2_level->Deeper() ? p2_level->Deeper()->element : nullptr, nullptr);
}

TEST_F(CascadePathsTest, AnAncestorOfTheLevelsBelowGetsALevelAboveThem) {
    CascadeEntry* span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    // From the SPAN, one step up is the P and two steps are the DIV.
    CascadeEntry* div_level = span_level->Shallower()->Shallower();
    ASSERT_EQ(div_level->element, div_);
    // Take the P level out: the chain goes DIV, SPAN.
    CascadeEntry* p_level = div_level->Deeper();
    p_level->Unlink();
    delete p_level;
    // The P is an ancestor of the SPAN, so its level is put in between and the SPAN's is kept,
    // unlike the walk to a sibling, which releases the levels below.
    CascadeEntry* pushed = div_level->PushElementPath(&tree_, p_, nullptr, nullptr);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(ElementsOf(chain_), (std::vector<MarkupElement*>{nullptr, html_, body_, div_, p_, span_}));
    EXPECT_EQ(pushed->Deeper(), span_level) << "the span's level stays below";
}

TEST_F(CascadePathsTest, AScratchChainCopiesTheLevelsAndPushesOn) {
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    CascadeEntry* level = nullptr;
    // scratch_ starts empty and gets copies of the levels down to the DIV, then the P, SPAN and
    // text pushed on, seven in all.
    ASSERT_EQ(PrepareCascadeLevel(text_, scratch_, div_level, &tree_, level), 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ElementsOf(scratch_), (std::vector<MarkupElement*>{nullptr, html_, body_, div_, p_, span_, text_}));
    EXPECT_EQ(level->properties.font_size, 40);
    EXPECT_EQ(ElementsOf(chain_), (std::vector<MarkupElement*>{nullptr, html_, body_, div_}))
        << "the source chain is left as it was";
    // Copying into the chain that the level itself is part of must not give -2; other results are
    // accepted.
    EXPECT_EQ(div_level->CopyChain(text_, chain_, &tree_) == -2, false);
}

TEST_F(CascadePathsTest, AncestorLevelsArePushedDownToTheElement) {
    CascadeEntry* body_level = Chain(body_);
    ASSERT_NE(body_level, nullptr);
    // The tree comes from context_, filled in SetUp; the four levels from the DIV to the text are
    // pushed below the BODY.
    CascadeEntry* text_level = PushAncestorLevels(text_, &context_, body_level);
    ASSERT_NE(text_level, nullptr);
    EXPECT_EQ(ElementsOf(chain_), (std::vector<MarkupElement*>{nullptr, html_, body_, div_, p_, span_, text_}));
    EXPECT_EQ(text_level->properties.font_size, 40);
}

TEST_F(CascadePathsTest, TheFirstLineHasPropertiesOfItsOwn) {
    AddSheet(u"p::first-line { color: #000001; font-size: 30px }");
    Restyle(p_, u"");
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    CascadeEntry* p_level = div_level->PushElement(&context_, p_, false);
    ASSERT_NE(p_level, nullptr);
    EXPECT_EQ(p_level->saved_props, nullptr);
    // The container lays out the first line with first-line properties.
    p_level->uses_first_line_props = 1;
    // The flag has to be set before this call: it makes ComputeProperties fill saved_props as a
    // second set beside properties. At the push it was not yet set, and saved_props stayed null.
    ASSERT_EQ(p_level->ComputeProperties(&tree_, div_level, false, false), 1);
    ASSERT_NE(p_level->saved_props, nullptr);
    EXPECT_EQ(p_level->saved_props->color, 0x010000);
    EXPECT_EQ(p_level->saved_props->font_size, 30);
    EXPECT_NE(p_level->properties.color, 0x010000) << "the element itself keeps its own";
    // The P is the first child of the DIV, so an element left over in front of it would show up
    // here.
    EXPECT_EQ(p_->PrevSiblingElement(), nullptr) << "the scratch element is gone again";
    CascadeEntry* span_level = p_level->PushElement(&context_, span_, false);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->properties.color, 0x010000) << "children inherit the first-line properties";
    // 2em of the first line's 30, not of the P's own 20.
    EXPECT_EQ(span_level->properties.font_size, 60);
}

TEST_F(CascadePathsTest, PoppingAnElementWithAfterRulesMakesItsAfterContentOnce) {
    AddSheet(u"p::after { content: \"!\" }");
    Restyle(p_, u"");
    port_.Hang(p_, false);
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    CascadeEntry* p_level = div_level->PushElement(&context_, p_, false);
    ASSERT_NE(p_level, nullptr);
    ASSERT_NE(p_level->properties.has_after_rules, 0);
    // Pop returns 2 when the element ends with after content, whether that was made just now or on
    // an earlier pop.
    EXPECT_EQ(p_level->Pop(&context_, true), 2);
    EXPECT_EQ(port_.generated, 1);
    ASSERT_NE(p_->LastChild(), nullptr);
    EXPECT_EQ(static_cast<MarkupElement*>(p_->LastChild())->PseudoElementKind(), 2);
    // Pushed again so that it can be popped again; p_level is used further, so that level has to
    // survive the pop.
    ASSERT_NE(div_level->PushElement(&context_, p_, false), nullptr);
    EXPECT_EQ(p_level->Pop(&context_, true), 2);
    EXPECT_EQ(port_.generated, 1) << "the element already ends with its after content";

    // A factory that cannot make it fails the pop.
    MarkupElement* after = static_cast<MarkupElement*>(p_->LastChild());
    // With the after content still in place the port would not be asked again. The node is
    // unlinked before its subtree is deleted, so the P keeps no pointer to it.
    after->Unlink();
    DeleteElementSubtree(after);
    port_.generates = false;
    ASSERT_NE(div_level->PushElement(&context_, p_, false), nullptr);
    EXPECT_EQ(p_level->Pop(&context_, true), -2);
}

// Table parts that a layout wrapper holds but that do not belong in it move
// out after it with their later siblings; what belongs stays.
TEST_F(CascadePathsTest, MisplacedTablePartsMoveOutOfLayoutWrappers) {
    MarkupElement* table = Make(kTagTable, body_);
    MarkupElement* row = Make(kTagTr, table);
    row->SetInsertedBy(kInsertedByLayout);
    MarkupElement* cell = Make(kTagTd, row);
    MarkupElement* group = Make(kTagDiv, row);
    MarkupElement* after = Make(kTagTd, row);
    Restyle(table, u"display: table");
    Restyle(row, u"display: table-row");
    Restyle(cell, u"display: table-cell");
    Restyle(after, u"display: table-cell");
    port_.Hang(table, true);
    port_.Hang(row, true);
    CascadeEntry* row_level = Chain(row);
    ASSERT_NE(row_level, nullptr);
    // A cell stays in its row.
    cell->SetFlags(cell->Flags() & ~(MarkupElement::kRebuildFlag | MarkupElement::kStyleKeptFlag));
    // 0 means the element stays where it is, 1 that it was moved out.
    EXPECT_EQ(LayoutElement(cell, row_level, &context_, false, false, 0), 0);
    EXPECT_EQ(cell->ParentElement(), row);
    // A row group in the wrapper row moves out after it, with the cell
    // after it.
    SetStyle(group, u"display: table-row-group");
    // The row held cell, group, after. It keeps the cell, and the table then holds row, group,
    // after, so document order is unchanged.
    EXPECT_EQ(LayoutElement(group, row_level, &context_, false, false, 0), 1);
    EXPECT_EQ(group->ParentElement(), table);
    EXPECT_EQ(row->NextSiblingElement(), group);
    EXPECT_EQ(group->NextSiblingElement(), after);
    EXPECT_EQ(row->LastChild(), cell);
}

TEST_F(CascadePathsTest, ABlockAfterCellsLeavesTheWrappersUnlessATablePartHoldsThem) {
    MarkupElement* holder = Make(kTagDiv, body_);
    MarkupElement* row = Make(kTagTr, holder);
    row->SetInsertedBy(kInsertedByLayout);
    MarkupElement* cell = Make(kTagTd, row);
    MarkupElement* space = new MarkupElement;
    ASSERT_EQ(space->ConstructText(&tree_, u"  ", 2, true), 0);
    space->AppendTo(row);
    MarkupElement* block = Make(kTagP, row);
    Restyle(cell, u"display: table-cell");
    // The holder's box is not a table part, unlike the row's, and the block can leave the row for
    // the DIV.
    port_.Hang(holder, false);
    port_.Hang(row, true);
    CascadeEntry* row_level = Chain(row);
    ASSERT_NE(row_level, nullptr);
    // The space lies between the cell and the block, so the block has to move out although its
    // nearest sibling is not a cell.
    EXPECT_EQ(LayoutElement(space, row_level, &context_, false, false, 0), 0) << "white space stays";
    EXPECT_EQ(LayoutElement(block, row_level, &context_, false, false, 0), 1);
    EXPECT_EQ(block->ParentElement(), holder);
    EXPECT_EQ(row->NextSiblingElement(), block);
}

TEST_F(CascadePathsTest, AnElementLeavingAWrapperHasTheWrapperRebuilt) {
    MarkupElement* row = Make(kTagTr, div_);
    row->SetInsertedBy(kInsertedByLayout);
    MarkupElement* cell = Make(kTagTd, row);
    // Cleared first, so that finding the flag set below shows that the removal set it.
    row->SetFlags(row->Flags() & ~MarkupElement::kRebuildFlag);
    // More than the box goes: the cell itself is taken out of its layout-made row.
    RemoveLayoutBox(cell, &tree_);
    EXPECT_EQ(cell->ParentElement(), nullptr) << "the element left the tree";
    EXPECT_EQ(row->FirstChildElement(), nullptr);
    EXPECT_NE(row->Flags() & MarkupElement::kRebuildFlag, 0u) << "the wrapper is built again";
}

}  // namespace
}  // namespace velka
