/*
 * Checks how cascade levels are built, reused and cleared, and how layout walks and element
 * queries use them. The fixture makes one small document and installs a port whose boxes write a
 * line to a shared log when they are laid out or finished. The tests get a chain of levels from
 * BuildCascadeChain or BuildLayoutCascadeChain, then read properties off the levels by stepping
 * outward with Shallower, or push, pop and lay out through them. Levels keep the properties they
 * were computed with, so a test that changes a style empties chain_ before building again. The
 * last two tests repeat the work with a growing number of permitted allocations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cascade_fixture.h"
#include "core/allocation.h"
#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/computed/compute_element_properties.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_cascade_chain.h"
#include "style/stack/layout_element.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A box that records what its layout saw and lays its children out
// through the cascade stack, as a container does.
class RecordingBox : public LayoutBoxFace {
public:
    // The box owns neither pointer, so the element and the log must outlive it. The port passes
    // the address of its own log, which gives all its boxes one common order of events.
    RecordingBox(MarkupElement* element, std::vector<std::string>* log, int kind)
        : element_(element), log_(log), kind_(kind) {}
    MarkupElement* GetElement() const override { return element_; }
    // The level must already hold this box's element, because the logged values come from the
    // level and not from the element. A text ends here with kLayoutDone; other elements hand
    // resume and offset on unchanged to the level, which pushes and lays out the children.
    int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int offset) override {
        const CascadedProps& p = level->properties;
        // The tests compare these lines word for word, and one cuts the element name out from
        // position 7, just after "layout ". Changing the wording means changing those expectations
        // too.
        log_->push_back("layout " + Name(element_) + " size " + std::to_string(p.font_size) + " color " +
                        std::to_string(p.color) + " margin " + std::to_string(p.margin_top));
        return element_->IsTextNode() ? kLayoutDone : level->LayoutChildren(context, resume, offset);
    }
    int FinishLayout(LayoutContext*) override {
        log_->push_back("finish " + Name(element_));
        return 1;
    }
    // An out-of-flow box also counts as positioned, but a merely positioned one is not out of
    // flow. The containing-block tests depend on this difference.
    bool IsPositioned() override { return kind_ == kPositioned || kind_ == kOutOfFlow; }
    bool IsOutOfFlow() override { return kind_ == kOutOfFlow; }
    bool HasStaticX() override { return static_x; }
    bool IsInlineBlock() override { return kind_ == kInlineBlock; }
    bool IsRunInHolder() override { return kind_ == kRunIn; }
    bool IsBlockBox() override { return kind_ == kBlock || kind_ == kPositioned || kind_ == kOutOfFlow; }
    bool IsTextBox() override { return element_->IsTextNode(); }
    bool IsTablePart() override { return kind_ == kTable || kind_ == kRowGroup; }
    bool IsTableRowGroup() override { return kind_ == kRowGroup; }
    // A table's content is stood in for by the box itself.
    TableContent* GetTableContent() override { return kind_ == kTable ? reinterpret_cast<TableContent*>(this) : nullptr; }
    std::int32_t GetWidth() override { return width; }
    std::int32_t GetHeight() override { return height; }

    // Tests write the sizes directly, because Layout computes none. They serve as the base for
    // percentages on positioned elements.
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool static_x = false;

    // A box has exactly one kind, but the queries overlap: kPositioned and kOutOfFlow also answer
    // as block boxes, and kRowGroup also answers as a table part.
    static constexpr int kBlock = 0;
    static constexpr int kPositioned = 1;
    static constexpr int kRunIn = 2;
    static constexpr int kInline = 3;
    static constexpr int kTable = 4;
    static constexpr int kRowGroup = 5;
    static constexpr int kOutOfFlow = 6;
    static constexpr int kInlineBlock = 7;

    // Tag names are UTF-16 and are narrowed one unit at a time, which is enough for the ASCII
    // names used here. A missing name gives "?" so that the log line can still be built.
    static std::string Name(const MarkupElement* element) {
        if (element->IsTextNode()) return "text";
        const char16_t* name = element->GetTagName();
        return name ? std::string(name, name + std::char_traits<char16_t>::length(name)) : "?";
    }

private:
    MarkupElement* element_;
    std::vector<std::string>* log_;
    int kind_;
};

// The box factory of the tests: every element gets a recording box.
class RecordingPort : public LayoutPort {
public:
    // Undoes the cast made in CreateLayoutBox. This holds only while every box set on an element
    // is a RecordingBox, since the LayoutBox pointer is never a real LayoutBox.
    LayoutBoxFace* Face(LayoutBox* box) override { return reinterpret_cast<RecordingBox*>(box); }
    // Ignores the level and the context, so tests may pass null for both. The current kind decides
    // the box, except that a SPAN becomes kInline while kind is kBlock; with kInlineBlock set, a
    // SPAN gets an inline block as asked. Returns 0, which the tests take as success.
    int CreateLayoutBox(MarkupElement* element, CascadeEntry*, LayoutContext*) override {
        bool inline_span = element->IsHtmlType(kTagSpan) && kind == RecordingBox::kBlock;
        auto* box = new RecordingBox(element, &log, inline_span ? RecordingBox::kInline : kind);
        // The element is remembered rather than the box, because a layout may delete the box on
        // its own and the element then shows what is left.
        holders.push_back(element);
        element->SetLayoutBox(reinterpret_cast<LayoutBox*>(box));
        return 0;
    }
    int StopCurrentLine(ContainerContent*, LayoutContext*) override { return kLayoutDone; }
    // With this answer no content ever stands before an element, which the test of the saved top
    // margin needs.
    bool IsFirstContent(ContainerContent*, const MarkupElement*) override { return true; }
    // The fixture's TearDown has already emptied holders by the time this runs, so it normally
    // finds nothing. The elements must still exist if it does find something.
    ~RecordingPort() override { DeleteBoxes(); }
    // The boxes that are still held (dropping a layout deletes some).
    void DeleteBoxes() {
        for (MarkupElement* element : holders) {
            delete BoxFaceOf(element);
            // Clearing the pointer keeps the element from pointing at a deleted box, also when the
            // same element is listed twice.
            element->SetLayoutBox(nullptr);
        }
        holders.clear();
    }
    std::vector<std::string> log;
    std::vector<MarkupElement*> holders;
    // Applies to the boxes made from now on, not to existing ones. Tests set it before a
    // CreateLayoutBox call and put kBlock back afterwards.
    int kind = RecordingBox::kBlock;
};

// HTML > BODY (20px, green) > DIV (blue, margin-top 7px) > P > SPAN (2em) >
// "hi", and a second P after the first.
class CascadeStackTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        // The port must be in place before a test creates or looks up a box.
        SetLayoutPort(&port_);
        html_ = Make(kTagHtml);
        body_ = Make(kTagBody, html_);
        div_ = Make(kTagDiv, body_);
        p_ = Make(kTagP, div_);
        span_ = Make(kTagSpan, p_);
        // The text is built by hand because Make takes a tag. The 2 is the length of "hi" in
        // UTF-16 units.
        text_ = new MarkupElement;
        ASSERT_EQ(text_->ConstructText(&tree_, u"hi", 2, true), 0);
        text_->AppendTo(span_);
        p2_ = Make(kTagP, div_);
        Restyle(body_, u"font-size: 20px; color: #00ff00");
        Restyle(div_, u"color: #0000ff; margin-top: 7px");
        Restyle(span_, u"font-size: 2em");
        // These three have no declarations of their own, so what the tests read from them is
        // inherited or a default: the P shows the DIV's blue but not its 7px margin.
        for (MarkupElement* e : {html_, p_, p2_}) Restyle(e, u"");
        context_.tree = &tree_;
    }
    // The order matters: levels point at elements, and DeleteBoxes reads and writes the elements
    // in holders, so both go before the base fixture tears down. The port stays set until its
    // boxes are gone.
    void TearDown() override {
        chain_.DeleteAll();
        port_.DeleteBoxes();
        SetLayoutPort(nullptr);
        CascadeFixture::TearDown();
    }

    // A level without element at the head of the chain, as a layout pass
    // starts with.
    CascadeEntry* RootLevel() {
        CascadeEntry* root = AllocateCascadeEntry();
        // Null tells the caller that the allocation failed; the tests assert on it before going
        // on.
        if (!root) return nullptr;
        // Once linked into chain_, the level is freed by DeleteAll in TearDown, and chain_.Count()
        // includes it.
        root->AppendTo(&chain_);
        CascadeRootFacts root_facts;
        // There is no parent to inherit from, so the properties start from the default root facts.
        root->properties.Reset(nullptr, &root_facts);
        return root;
    }

    // Builds into chain_ as it stands and drops the rebuilt flag. After a Restyle, call
    // chain_.DeleteAll() first, and do not use level pointers from before that call.
    CascadeEntry* Chain(MarkupElement* element) {
        bool rebuilt = false;
        return BuildCascadeChain(element, chain_, nullptr, &tree_, nullptr, rebuilt);
    }

    RecordingPort port_;
    // Owns the levels of both Chain and RootLevel. A level pointer is good until DeleteAll;
    // popping only clears the level's element and leaves the level in the list.
    ListHead chain_;
    LayoutContext context_{nullptr};
    MarkupElement* html_ = nullptr;
    MarkupElement* body_ = nullptr;
    MarkupElement* div_ = nullptr;
    MarkupElement* p_ = nullptr;
    MarkupElement* span_ = nullptr;
    MarkupElement* text_ = nullptr;
    MarkupElement* p2_ = nullptr;
};

constexpr std::int32_t kGreen = 0x00FF00;
// Colours are stored with blue in the high byte, so the CSS value #0000ff becomes 0xFF0000, which
// the log prints as 16711680. Green sits in the middle byte and looks the same either way.
constexpr std::int32_t kBlue = 0xFF0000;

TEST_F(CascadeStackTest, AChainFromTheRootComputesEveryLevel) {
    CascadeEntry* text_level = Chain(text_);
    ASSERT_NE(text_level, nullptr);
    // One level without element plus HTML, BODY, DIV, P, SPAN and the text make 7.
    EXPECT_EQ(chain_.Count(), 7) << "a level without element, then HTML down to the text";
    CascadeEntry* span_level = text_level->Shallower();
    CascadeEntry* p_level = span_level->Shallower();
    CascadeEntry* div_level = p_level->Shallower();
    CascadeEntry* body_level = div_level->Shallower();
    EXPECT_EQ(body_level->element, body_);
    EXPECT_EQ(body_level->properties.font_size, 20);
    EXPECT_EQ(body_level->properties.color, kGreen);
    EXPECT_EQ(div_level->properties.color, kBlue);
    EXPECT_EQ(div_level->properties.margin_top, 7);
    EXPECT_EQ(p_level->properties.color, kBlue) << "colour inherits";
    // 2em is taken from the inherited 20, giving 40. The text below copies the 40 and does not
    // apply the 2em again, which would give 80.
    EXPECT_EQ(span_level->properties.font_size, 40);
    EXPECT_EQ(text_level->properties.font_size, 40) << "a text takes its parent's properties";
    EXPECT_EQ(text_level->properties.color, kBlue);
}

TEST_F(CascadeStackTest, PushingReusesLevelsAndPopsLeftSiblings) {
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    CascadeEntry* p_level = div_level->PushElement(&context_, p_, false);
    ASSERT_NE(p_level, nullptr);
    // The same pointer must come back, so that a walk can enter an element twice without adding a
    // level.
    EXPECT_EQ(div_level->PushElement(&context_, p_, false), p_level) << "entering the same element again";
    CascadeEntry* span_level = p_level->PushElement(&context_, span_, false);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->properties.font_size, 40);
    // The push goes through the DIV's level while P and SPAN are still set below it. The level
    // just under the DIV is taken over, and what was deeper must be cleared, or the SPAN would
    // seem to lie inside the second P.
    CascadeEntry* p2_level = div_level->PushElement(&context_, p2_, false);
    EXPECT_EQ(p2_level, p_level) << "the sibling takes the level over";
    EXPECT_EQ(p2_level->element, p2_);
    EXPECT_EQ(span_level->element, nullptr) << "the deeper levels were popped with it";
    EXPECT_EQ(p2_level->properties.font_size, 20);
    // Popping a level clears it and the ones deeper than it. The levels themselves remain
    // allocated, which is why both pointers can still be read below.
    EXPECT_EQ(div_level->Pop(&context_, true), 2);
    EXPECT_EQ(div_level->element, nullptr);
    EXPECT_EQ(p2_level->element, nullptr);
}

TEST_F(CascadeStackTest, LayoutWalksTheTreeWithTheLevelsInStep) {
    bool rebuilt = false;
    CascadeEntry* body_level = BuildCascadeChain(body_, chain_, nullptr, &tree_, nullptr, rebuilt);
    ASSERT_NE(body_level, nullptr);
    // This first pass starts from the BODY's level and makes the boxes through the port. The BODY
    // itself gets none, so no "finish BODY" appears in the log later.
    EXPECT_EQ(LayoutElement(div_, body_level, &context_, true, true, 0), 0) << "boxes made, children walked";
    EXPECT_EQ(body_level->Pop(&context_, true), 2);
    // The first pass logs too, and its lines would mix with the expected list of the relayout.
    port_.log.clear();
    // The boxes exist now: a relayout of the DIV's children walks them in
    // order, finishing each element when its sibling takes its level.
    body_level = nullptr;
    // Frees the levels, body_level's among them, which is why that pointer was set to null.
    chain_.DeleteAll();
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    ASSERT_NE(div_->GetLayoutBox(), nullptr);
    EXPECT_EQ(BoxFaceOf(div_)->Layout(div_level, &context_, nullptr, 0), kLayoutDone);
    // The DIV's box was laid out directly, so nothing has finished it yet. Popping from the BODY's
    // level down brings the closing "finish DIV".
    EXPECT_EQ(div_level->Shallower()->Pop(&context_, true), 2);
    // Finishing runs from the deepest level outward: text, SPAN and P are finished before the
    // second P is laid out, because that P needs their level. Both P elements show margin 0, since
    // the DIV's 7 is not inherited.
    EXPECT_EQ(port_.log, (std::vector<std::string>{
                             "layout DIV size 20 color 16711680 margin 7",
                             "layout P size 20 color 16711680 margin 0",
                             "layout SPAN size 40 color 16711680 margin 0",
                             "layout text size 40 color 16711680 margin 0",
                             "finish text",
                             "finish SPAN",
                             "finish P",
                             "layout P size 20 color 16711680 margin 0",
                             "finish P",
                             "finish DIV",
                         }));
}

TEST_F(CascadeStackTest, TheWalkStopsAtTheStopElement) {
    for (MarkupElement* e : {div_, p_, span_, text_, p2_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* div_level = Chain(div_);
    ASSERT_NE(div_level, nullptr);
    context_.stop_element = p2_;
    // Called on the level and not on the DIV's box, so the DIV logs no line of its own and the
    // list below starts with the first P.
    EXPECT_EQ(div_level->LayoutChildren(&context_, nullptr, 0), kLayoutStopped);
    std::vector<std::string> laid_out;
    // Keeps the "layout" lines and takes the name up to the next space, so "layout SPAN size 40"
    // gives "SPAN". The finish lines are left out, as only the order of entry matters here.
    for (const std::string& line : port_.log)
        if (line.rfind("layout", 0) == 0) laid_out.push_back(line.substr(7, line.find(' ', 7) - 7));
    EXPECT_EQ(laid_out, (std::vector<std::string>{"P", "SPAN", "text"}));
}

TEST_F(CascadeStackTest, ChainQueriesFindTheBoxesAbove) {
    // Only the DIV is positioned; the boxes made after it are plain blocks, with the SPAN inline.
    // The nearest positioned box above the SPAN is therefore two levels up.
    port_.kind = RecordingBox::kPositioned;
    ASSERT_EQ(port_.CreateLayoutBox(div_, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    for (MarkupElement* e : {html_, body_, p_, span_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->FindContainingElement(false), div_);
    // Three steps outward from the SPAN lead over P and DIV to the BODY, past the only positioned
    // box.
    EXPECT_EQ(span_level->Shallower()->Shallower()->Shallower()->FindContainingElement(true), html_)
        << "from the BODY only the root answers";
    // The search begins with the level it is called on, so an element with a box of its own finds
    // itself.
    EXPECT_EQ(span_level->FindAncestorElement(), span_);
    EXPECT_EQ(FindContainingBlockElement(span_), nullptr) << "no ancestor is out of flow";
    EXPECT_EQ(GetLayoutParent(p_), div_);
    EXPECT_EQ(IsLayoutAncestor(body_, span_), 1);
    EXPECT_EQ(IsLayoutAncestor(p2_, span_), 0);
}

TEST_F(CascadeStackTest, PositionedElementsCountFromTheirContainingBlock) {
    // The sides add up to 2 + 3 for the borders and 5 + 5 for the paddings, so a box 215 wide
    // leaves 200. Nothing is set above or below, so the height of 90 counts in full.
    Restyle(div_, u"position: relative; padding: 0 5px; border-left: 2px solid; border-right: 3px solid");
    Restyle(span_, u"position: absolute; left: 50%; top: 50%; min-width: 10%; max-height: 50%");
    port_.kind = RecordingBox::kPositioned;
    ASSERT_EQ(port_.CreateLayoutBox(div_, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    for (MarkupElement* e : {html_, body_, p_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    auto* div_box = static_cast<RecordingBox*>(BoxFaceOf(div_));
    div_box->width = 215;
    div_box->height = 90;
    auto* html_box = static_cast<RecordingBox*>(BoxFaceOf(html_));
    html_box->width = 400;
    html_box->height = 600;

    CascadeEntry* span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    const CascadedProps& absolute = span_level->properties;
    EXPECT_EQ(absolute.containing_width, 200) << "the DIV's width less its borders and paddings";
    EXPECT_EQ(absolute.containing_height, 90);
    // The percentages resolve against 200 by 90: left is 50% of 200 = 100, top 50% of 90 = 45,
    // min-width 10% of 200 = 20 and max-height 50% of 90 = 45.
    EXPECT_EQ(absolute.left, 100);
    EXPECT_EQ(absolute.top, 45);
    EXPECT_EQ(absolute.min_width, 20);
    EXPECT_EQ(absolute.max_height, 45);
    // An absolutely positioned SPAN is no longer inline; its computed display turns into block.
    EXPECT_EQ(absolute.display, kCssKeywordBlock);

    Restyle(span_, u"position: fixed; left: 50%");
    // The old levels still hold the values computed for the absolute style, so they must go before
    // the next build.
    chain_.DeleteAll();
    span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->properties.containing_width, 400) << "a fixed element counts from the root's box";
    // 50% of the HTML box's width of 400; the positioned DIV in between does not count.
    EXPECT_EQ(span_level->properties.left, 200);

    // A floated one keeps the containing size of its parent.
    int parent_width = span_level->Shallower()->properties.containing_width;
    // The parent's width was copied just before, because DeleteAll frees the level it was read
    // from.
    Restyle(span_, u"position: absolute; float: left; left: 50%");
    chain_.DeleteAll();
    span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->properties.containing_width, parent_width);
}

TEST_F(CascadeStackTest, ALayoutChainInsideTheTreeAddsUpTheContentOffset) {
    Restyle(div_, u"color: #0000ff; margin-left: 5px; padding-left: 3px; border-left: 2px solid");
    for (MarkupElement* e : {html_, body_, div_, p_, span_, p2_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* root = RootLevel();
    ASSERT_NE(root, nullptr);

    int x = 0;
    // x is passed by reference and receives the horizontal offset of the content. The null is the
    // stop element, and the last two flags are add and reuse.
    CascadeEntry* span_level = BuildLayoutCascadeChain(span_, &tree_, root, nullptr, x, true, false);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(chain_.Count(), 6) << "the root level, then HTML down to the SPAN";
    EXPECT_EQ(span_level->element, span_);
    EXPECT_EQ(span_level->properties.font_size, 40);
    EXPECT_EQ(span_level->Shallower()->Shallower()->properties.color, kBlue);
    // 8 for the BODY's padding, then the DIV's border 2, padding 3 and margin 5, make 18.
    EXPECT_EQ(x, 18) << "the BODY's padding and the DIV's border, padding and margin; the SPAN adds nothing";

    // A new variable starting at zero keeps the 18 of the first build out of this result.
    int without_add = 0;
    EXPECT_EQ(BuildLayoutCascadeChain(span_, &tree_, root, nullptr, without_add, false, false), span_level)
        << "the levels are reused";
    EXPECT_EQ(without_add, 0) << "blocks add only with the add flag";
    EXPECT_EQ(chain_.Count(), 6);

    int sibling_x = 0;
    // The second P shares the levels down to the DIV with the chain before it, so only the level
    // under the DIV changes hands.
    CascadeEntry* p2_level = BuildLayoutCascadeChain(p2_, &tree_, root, nullptr, sibling_x, true, false);
    ASSERT_NE(p2_level, nullptr);
    EXPECT_EQ(p2_level, span_level->Shallower()) << "the sibling takes the P's level";
    EXPECT_EQ(span_level->element, nullptr) << "the deeper level is cleared";
    EXPECT_EQ(p2_level->properties.color, kBlue);
}

TEST_F(CascadeStackTest, AnOutOfFlowBoxAddsItsOffsetAndMayStopTheAncestors) {
    Restyle(div_, u"position: absolute; left: 20px; margin-left: 5px; padding-left: 3px; border-left: 2px solid");
    port_.kind = RecordingBox::kOutOfFlow;
    ASSERT_EQ(port_.CreateLayoutBox(div_, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    for (MarkupElement* e : {html_, body_, p_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* root = RootLevel();
    ASSERT_NE(root, nullptr);
    struct Case {
        bool add;
        bool static_x;
        int expected;
    };
    // The sums are 38, 27 and 30. Unlike a block in flow, an out-of-flow DIV adds its border,
    // margin and left even without add.
    const Case cases[] = {
        {true, false, 8 + 2 + 5 + 20 + 3},  // the BODY's padding, then border, margin, left and padding
        {false, false, 2 + 5 + 20},         // the padding only with add
        {true, true, 2 + 5 + 20 + 3},       // at its static x the ancestors add nothing
    };
    for (const Case& c : cases) {
        // Only the box's answer changes between the cases; style and chain stay, so the difference
        // in x comes from static_x and add alone.
        static_cast<RecordingBox*>(BoxFaceOf(div_))->static_x = c.static_x;
        int x = 0;
        ASSERT_NE(BuildLayoutCascadeChain(p_, &tree_, root, nullptr, x, c.add, false), nullptr);
        EXPECT_EQ(x, c.expected) << c.add << " " << c.static_x;
    }
}

TEST_F(CascadeStackTest, LevelsLinkedBeforeTheStopAreSkippedInALayoutChain) {
    for (MarkupElement* e : {html_, body_, div_, p_, span_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* root = RootLevel();
    ASSERT_NE(root, nullptr);
    // The SPAN now refers to the P, which comes before the second P in the tree. With the second P
    // as stop, the SPAN's level becomes one to skip.
    span_->SetLinkedElement(p_);
    int x = 0;
    // The order of these builds matters: reuse keeps a skip that is already there but does not
    // start one, so it is tried once before and once after the build without reuse.
    CascadeEntry* span_level = BuildLayoutCascadeChain(span_, &tree_, root, p2_, x, true, true);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->skipped, 0) << "with reuse only a level skipped before stays skipped";
    span_level = BuildLayoutCascadeChain(span_, &tree_, root, p2_, x, true, false);
    ASSERT_NE(span_level, nullptr);
    EXPECT_EQ(span_level->skipped, 1) << "the SPAN's linked P precedes the stop";
    EXPECT_EQ(span_level->element, span_);
    EXPECT_EQ(BuildLayoutCascadeChain(span_, &tree_, root, p2_, x, true, true), span_level);
    EXPECT_EQ(span_level->skipped, 1) << "reused while skipped before";
    // With the P itself as stop, the linked element equals the stop instead of preceding it, and
    // the skip is taken back.
    EXPECT_EQ(BuildLayoutCascadeChain(span_, &tree_, root, p_, x, true, false)->skipped, 0)
        << "the linked element does not precede itself";

    delete BoxFaceOf(span_);
    span_->SetLayoutBox(nullptr);
    // The SPAN was the last element given a box, so its entry is at the back. It is removed
    // because CreateLayoutBox below adds the SPAN again.
    port_.holders.pop_back();
    port_.kind = RecordingBox::kInlineBlock;
    ASSERT_EQ(port_.CreateLayoutBox(span_, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    // The link and the stop are the same as in the build that skipped the SPAN; only the kind of
    // its box differs, and that alone makes the build fail.
    EXPECT_EQ(BuildLayoutCascadeChain(span_, &tree_, root, p2_, x, true, false), nullptr)
        << "an inline block cannot be skipped";
    span_->SetLinkedElement(nullptr);
}

TEST_F(CascadeStackTest, TablesAndRowGroupsAreFoundOutwardThroughTheContainers) {
    MarkupElement* table = Make(kTagTable, body_);
    MarkupElement* group = Make(kTagTbody, table);
    MarkupElement* row = Make(kTagTr, group);
    MarkupElement* cell = Make(kTagTd, row);
    MarkupElement* inner = Make(kTagDiv, cell);
    // The TABLE, the TBODY and the TR have no boxes yet. The searches look at boxes and not at
    // tags, so the TABLE element alone is not found. The TR stays without a box to the end, and
    // the searches pass over it.
    for (MarkupElement* e : {html_, body_, cell, inner}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    EXPECT_EQ(FindAncestorTableContent(inner), nullptr) << "no table box yet";
    port_.kind = RecordingBox::kTable;
    ASSERT_EQ(port_.CreateLayoutBox(table, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kRowGroup;
    ASSERT_EQ(port_.CreateLayoutBox(group, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    // Only the address is compared: a kTable box hands out its own address as its table content.
    EXPECT_EQ(FindAncestorTableContent(inner), reinterpret_cast<TableContent*>(BoxFaceOf(table)));
    EXPECT_EQ(FindAncestorBoxOfKind(inner), BoxFaceOf(group));
    EXPECT_EQ(FindAncestorBoxOfKind(div_), nullptr);
}

TEST_F(CascadeStackTest, ARunInElementsLayoutParentIsTheFollowingBlock) {
    MarkupElement* run_in = Make(kTagDiv, body_);
    MarkupElement* block = Make(kTagDiv, body_);
    port_.kind = RecordingBox::kRunIn;
    ASSERT_EQ(port_.CreateLayoutBox(run_in, nullptr, nullptr), 0);
    port_.kind = RecordingBox::kBlock;
    ASSERT_EQ(port_.CreateLayoutBox(block, nullptr, nullptr), 0);
    // The run-in's layout parent is its next sibling, although its parent in the tree is the BODY.
    // The plain block beside it still answers with the BODY.
    EXPECT_EQ(GetLayoutParent(run_in), block);
    EXPECT_EQ(GetLayoutParent(block), body_);
}

TEST_F(CascadeStackTest, QuotesComeFromTheNearestLevelThatDecides) {
    CascadeEntry* span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    // Each call writes the length of the text it returns, and the strings are built from pointer
    // and length together.
    int length = -1;
    const char16_t* text = span_level->FindContentText(0, true, length);
    EXPECT_EQ(std::u16string(text, length), u"\"") << "no QUOTES anywhere: a straight double quote";
    text = span_level->FindContentText(3, false, length);
    EXPECT_EQ(std::u16string(text, length), u"\"");

    // Two pairs on the DIV: depth 0 takes the first, depth 2 the last.
    Restyle(div_, u"quotes: '<' '>' '[' ']'");
    chain_.DeleteAll();
    span_level = Chain(span_);
    ASSERT_NE(span_level, nullptr);
    text = span_level->FindContentText(0, true, length);
    EXPECT_EQ(std::u16string(text, length), u"<");
    text = span_level->FindContentText(2, true, length);
    EXPECT_EQ(std::u16string(text, length), u"[");
    text = span_level->FindContentText(2, false, length);
    EXPECT_EQ(std::u16string(text, length), u"]");
}

TEST_F(CascadeStackTest, ADefaultTopMarginAtTheTopOfTheBodyIsSavedAndCleared) {
    // Every box is the first content of its container in this port.
    for (MarkupElement* e : {html_, body_, div_, p_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    CascadeEntry* p_level = Chain(p_);
    ASSERT_NE(p_level, nullptr);
    int container_marker = 0;
    // Gives each level that has an element the same container and ends at the level without one.
    // The marker is never read; the port's IsFirstContent ignores the pointer.
    for (CascadeEntry* level = p_level; level && level->element; level = level->Shallower())
        level->container = reinterpret_cast<ContainerContent*>(&container_marker);
    // Written straight into the computed properties, so the flag for a specified margin stays
    // unset, as the next line makes sure.
    p_level->properties.margin_top = 16;  // a default margin: not specified
    ASSERT_FALSE(p_level->properties.specified_flags & kSpecifiedMarginTop);
    EXPECT_EQ(p_level->NeedsSavedProperties(), 1);
    // The full properties are copied to saved_props before the margin is cleared, so the 16 can
    // still be found there.
    EXPECT_EQ(p_level->SaveIfNeeded(), 1);
    EXPECT_EQ(p_level->properties.margin_top, 0) << "the default margin does not separate it from the BODY";
    ASSERT_NE(p_level->saved_props, nullptr);
    EXPECT_EQ(p_level->saved_props->margin_top, 16);

    CascadeEntry* div_level = p_level->Shallower();
    // Saving takes place for the DIV too, but its 7 comes from a declaration and is therefore not
    // cleared.
    EXPECT_EQ(div_level->SaveIfNeeded(), 1);
    EXPECT_EQ(div_level->properties.margin_top, 7) << "a specified margin stays";
    div_level->properties.padding_top = 1;
    EXPECT_EQ(p_level->NeedsSavedProperties(), 0) << "a padding between them keeps it";
}

TEST_F(CascadeStackTest, ATableCellWithoutARowGetsAWrapperAndThePassRestarts) {
    MarkupElement* table = Make(kTagTable, body_);
    MarkupElement* td = Make(kTagTd, table);
    MarkupElement* second = Make(kTagTd, table);
    Restyle(table, u"display: table");
    Restyle(td, u"display: table-cell");
    Restyle(second, u"display: table-cell");
    CascadeEntry* table_level = Chain(table);
    ASSERT_NE(table_level, nullptr);
    CascadeEntry* td_level = table_level->PushElement(&context_, td, false);
    ASSERT_NE(td_level, nullptr);
    ASSERT_EQ(port_.CreateLayoutBox(td, td_level, &context_), 0);
    // The 3 reports that the tree was changed. The level's element is then cleared, so the caller
    // must push again from the table and not go on with td_level.
    EXPECT_EQ(td_level->EnsureTableWrapper(&context_, kTagTr), 3);
    EXPECT_EQ(td_level->element, nullptr) << "the level is cleared for the restart";
    MarkupElement* row = td->ParentElement();
    ASSERT_NE(row, table);
    EXPECT_EQ(row->Type(), kTagTr);
    EXPECT_EQ(row->InsertedBy(), kInsertedByLayout);
    EXPECT_EQ(row->ParentElement(), table);
    EXPECT_EQ(second->ParentElement(), row) << "the following cells move along";
    EXPECT_EQ(td->GetLayoutBox(), nullptr) << "moved elements lose their boxes";

    // Inside the new row a cell needs nothing more.
    Restyle(row, u"display: table-row");
    chain_.DeleteAll();
    port_.DeleteBoxes();
    CascadeEntry* row_level = Chain(row);
    ASSERT_NE(row_level, nullptr);
    td_level = row_level->PushElement(&context_, td, false);
    ASSERT_NE(td_level, nullptr);
    // The 2 means that nothing was inserted and the pass may go on; the cell keeps its parent.
    EXPECT_EQ(td_level->EnsureTableWrapper(&context_, kTagTr), 2);
    EXPECT_EQ(td->ParentElement(), row);
}

TEST_F(CascadeStackTest, PushesAndChainsFailCleanlyWhenMemoryRunsOut) {
    // Static, because a lambda without captures can reach a static local but not an ordinary one.
    static int remaining = 0;
    for (int allowed = 0; allowed < 200; ++allowed) {
        chain_.DeleteAll();
        // Emptied after the levels are deleted, so that pooled memory does not serve requests
        // which should reach the hook.
        CascadeEntry::FreePool();
        CascadedProps::FreePool();
        remaining = allowed;
        // With allowed at 2, two requests succeed and the third and later ones fail. Raising
        // allowed by one each round moves the first failure through each allocation in turn.
        SetAllocationFailureHook([](std::size_t) { return remaining-- <= 0; });
        CascadeEntry* span_level = Chain(span_);
        CascadeEntry* text_level = span_level ? span_level->PushElement(&context_, text_, false) : nullptr;
        SetAllocationFailureHook(nullptr);
        if (text_level) {
            EXPECT_EQ(text_level->element, text_);
            return;
        }
        // After a failure no level may still name the text, or a later push could take a
        // half-computed level for a finished one.
        for (ListLink* link = chain_.First(); link; link = link->Next()) {
            auto* level = static_cast<CascadeEntry*>(link);
            if (level->element == text_) ADD_FAILURE() << "a failed push leaves its level set";
        }
    }
    FAIL() << "the chain never succeeded";
}

TEST_F(CascadeStackTest, LayoutWalksAndLayoutChainsFailCleanlyWhenMemoryRunsOut) {
    static int remaining = 0;
    // Made once, before any failure is set up. They are the first two entries of holders, which
    // the resize in the loop relies on.
    for (MarkupElement* e : {html_, body_}) ASSERT_EQ(port_.CreateLayoutBox(e, nullptr, nullptr), 0);
    for (int allowed = 0; allowed < 300; ++allowed) {
        chain_.DeleteAll();
        // A failed round may have made some of these boxes and not others, so they are removed to
        // start each round from the same state.
        for (MarkupElement* e : {div_, p_, span_, text_, p2_}) {
            delete BoxFaceOf(e);
            e->SetLayoutBox(nullptr);
        }
        port_.holders.resize(2);
        CascadeEntry::FreePool();
        CascadedProps::FreePool();
        remaining = allowed;
        SetAllocationFailureHook([](std::size_t) { return remaining-- <= 0; });
        bool rebuilt = false;
        CascadeEntry* body_level = BuildCascadeChain(body_, chain_, nullptr, &tree_, nullptr, rebuilt);
        int walked = body_level ? LayoutElement(div_, body_level, &context_, true, true, 0) : -2;
        // The value -2 marks a missing BODY level or an unfinished pop, so that neither can pass
        // for the 0 of a completed walk.
        if (body_level && body_level->Pop(&context_, true) != 2) walked = -2;
        ListHead layout_chain;
        CascadeEntry* root = AllocateCascadeEntry();
        int x = 0;
        CascadeEntry* text_level = nullptr;
        if (root) {
            root->AppendTo(&layout_chain);
            text_level = BuildLayoutCascadeChain(text_, &tree_, root, nullptr, x, true, false);
        }
        SetAllocationFailureHook(nullptr);
        // When the build succeeds, text_level rightly holds the text, so only other levels count
        // as left over.
        for (ListLink* link = layout_chain.First(); link; link = link->Next()) {
            auto* level = static_cast<CascadeEntry*>(link);
            if (level != text_level && level->element == text_) ADD_FAILURE() << "a failed build leaves its level set";
        }
        layout_chain.DeleteAll();
        // A failed allocation can leave an error on the tree, which would otherwise carry over
        // into the next round.
        if (tree_.ErrorState()) tree_.SetError(0);
        // Both the walk and the layout chain must succeed in the same round, so the limit has to
        // cover their allocations together.
        if (walked == 0 && text_level) return;
    }
    FAIL() << "the walk never succeeded";
}

}  // namespace
}  // namespace velka
