// An element's rectangles, hit tests, walks and cascades through the
// layout side's box queries, over a page parsed and laid out through the
// style and layout code and the box factory.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/containers/list_head.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/layout_box_queries.h"
#include "laid_out_page.h"
#include "layout/rect.h"
#include "layout/boxes/layout_box.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/element_geometry.h"
#include "layout/walkers/offset_in_ancestor.h"
#include "layout/walkers/text_collect_walker.h"
#include "style/cascade/cascade_entry.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Two paragraphs in a DIV; the second has a border of 3 and a padding of
// 2 and holds a SPAN.
constexpr char16_t kBoxesPage[] =
    u"<html><head><title>Boxes</title></head><body>"
    u"<div id=outer><p id=first>one two three</p>"
    u"<p id=boxed>four <span id=inner>five six</span> seven</p></div></body></html>";

class ElementGeometryTest : public LaidOutPageTest {
protected:
    void SetUp() override {
        LaidOutPageTest::SetUp();
        ASSERT_EQ(Parse(kBoxesPage), 0);
        Style(u"boxed", u"border:3px solid black;padding:2px");
        ASSERT_EQ(Reflow(), 0);
    }
    ElementRectangle Measure(const char16_t* id, BoxRectangleKind kind) {
        ElementRectangle out{-1, -1, -1, -1};
        EXPECT_EQ(ById(id)->GetBoxRectangle(page_.tree, kind, out), 1) << "no rectangle";
        return out;
    }
    static int Width(const ElementRectangle& r) { return r.right - r.left; }
    static int Height(const ElementRectangle& r) { return r.bottom - r.top; }
};

TEST_F(ElementGeometryTest, BlockRectanglesOfEveryKind) {
    const ElementRectangle first = Measure(u"first", BoxRectangleKind::kBorder);
    const ElementRectangle boxed = Measure(u"boxed", BoxRectangleKind::kBorder);
    EXPECT_GT(Width(first), 0);
    EXPECT_GT(Height(first), 0);
    EXPECT_EQ(boxed.left, first.left) << "the paragraphs stand one below the other";
    EXPECT_GT(boxed.top, first.bottom - 1);
    EXPECT_EQ(Width(boxed), Width(first));

    // Content box: inside the border of 3 and the padding of 2.
    const ElementRectangle content = Measure(u"boxed", BoxRectangleKind::kContent);
    EXPECT_EQ(content.left, boxed.left + 5);
    EXPECT_EQ(content.top, boxed.top + 5);
    EXPECT_EQ(content.right, boxed.right - 5);
    EXPECT_EQ(content.bottom, boxed.bottom - 5);

    // Client area: inside the borders, in the box's own coordinates.
    const ElementRectangle client = Measure(u"boxed", BoxRectangleKind::kClient);
    EXPECT_EQ(client.left, 3);
    EXPECT_EQ(client.top, 3);
    EXPECT_EQ(client.right, Width(boxed) - 3);
    EXPECT_EQ(client.bottom, Height(boxed) - 3);

    // A block's scrolled rectangle is its width and content height.
    const ElementRectangle scrolled = Measure(u"first", BoxRectangleKind::kScrolled);
    EXPECT_EQ(scrolled.left, 0);
    EXPECT_EQ(scrolled.top, 0);
    EXPECT_EQ(scrolled.right, Width(first));
    EXPECT_GT(scrolled.bottom, 0);

    // The bounds hold the border box.
    const ElementRectangle bounds = Measure(u"outer", BoxRectangleKind::kBounds);
    const ElementRectangle outer = Measure(u"outer", BoxRectangleKind::kBorder);
    EXPECT_LE(bounds.left, outer.left);
    EXPECT_LE(bounds.top, outer.top);
    EXPECT_GE(bounds.right, outer.right);
    EXPECT_GE(bounds.bottom, outer.bottom);
    EXPECT_LE(outer.top, first.top);
    EXPECT_GE(outer.bottom, boxed.bottom);
}

TEST_F(ElementGeometryTest, AnElementWithoutABoxLeavesTheRectangleAlone) {
    MarkupElement* title = nullptr;
    for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next())
        if (static_cast<MarkupElement*>(node)->IsHtmlType(kTagTitle)) title = static_cast<MarkupElement*>(node);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->GetLayoutBox(), nullptr);
    ElementRectangle out{7, 7, 7, 7};
    EXPECT_EQ(title->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, out), 0);
    EXPECT_EQ(out.left, 7);
    EXPECT_EQ(out.bottom, 7);
}

TEST_F(ElementGeometryTest, AnInlineElementIsTheUnionOfItsWords) {
    const ElementRectangle content = Measure(u"boxed", BoxRectangleKind::kContent);
    const ElementRectangle span = Measure(u"inner", BoxRectangleKind::kBorder);
    EXPECT_GT(Width(span), 0);
    EXPECT_GT(Height(span), 0);
    EXPECT_GT(span.left, content.left) << "\"four \" stands before the SPAN";
    EXPECT_LT(span.right, content.right);
    EXPECT_GE(span.top, content.top);
    EXPECT_LE(span.bottom, content.bottom + 1);
}

TEST_F(ElementGeometryTest, APointHitsTheInnermostBoxOrWord) {
    MarkupElement* root = driver_->GetRootElement();
    const ElementRectangle first = Measure(u"first", BoxRectangleKind::kBorder);
    ElementHit hit;
    ASSERT_EQ(root->TestPoint(page_.tree, first.left + 5, first.top + 5, 0, hit), 1);
    EXPECT_EQ(hit.element, ById(u"first"));
    EXPECT_EQ(hit.offset_x, 5);
    EXPECT_EQ(hit.offset_y, 5);

    // With words counted, the point on "one" hits the text node.
    ElementHit word;
    ASSERT_EQ(root->TestPoint(page_.tree, first.left + 5, first.top + 5, 1, word), 1);
    EXPECT_EQ(word.element, TextOf(ById(u"first")));

    const ElementRectangle span = Measure(u"inner", BoxRectangleKind::kBorder);
    ElementHit inner;
    ASSERT_EQ(root->TestPoint(page_.tree, span.left + 2, span.top + 2, 0, inner), 1);
    EXPECT_EQ(inner.element, ById(u"inner")) << "the SPAN's piece on the line";

    ElementHit outside;
    EXPECT_EQ(root->TestPoint(page_.tree, -50, -50, 0, outside), 0);
    EXPECT_EQ(outside.element, nullptr);
}

TEST_F(ElementGeometryTest, AWalkerCollectsTheTextAsThePageShowsIt) {
    MarkupElement* from = TextOf(ById(u"first"));
    MarkupElement* last = ById(u"boxed")->LastChildElement();
    ASSERT_TRUE(from && last && last->IsTextNode());
    SelectionPoint start{from, from->Text(), 0, 0, 0, false};
    SelectionPoint end{last, last->Text() + last->TextLength(), 0, -1, 0, false};
    char16_t buffer[64] = {};
    TextCollectWalker walker(&page_, start, end, buffer, 64);
    EXPECT_EQ(driver_->GetRootElement()->RunWalker(&walker), 1);
    EXPECT_EQ(std::u16string(buffer, walker.Count()), u"one two three\r\n\r\nfour five six seven");
}

TEST_F(ElementGeometryTest, ScriptsReadOffsetsAgainstTheBody) {
    const ElementRectangle border = Measure(u"boxed", BoxRectangleKind::kBorder);
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
    ASSERT_EQ(ById(u"boxed")->DomGetOffsets(page_.tree, 0, left, top, width, height), 1);
    EXPECT_EQ(left, border.left);
    EXPECT_EQ(top, border.top);
    EXPECT_EQ(width, Width(border));
    EXPECT_EQ(height, Height(border));
    ASSERT_EQ(ById(u"boxed")->DomGetOffsets(page_.tree, 1, left, top, width, height), 1);
    EXPECT_EQ(left, 3) << "the client area starts inside the border";
    EXPECT_EQ(width, Width(border) - 6);
    EXPECT_GE(page_.pending_layouts, 2) << "each measure runs the pending layout first";

    MarkupElement* body = page_.tree->BodyElement();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(ById(u"boxed")->DomGetOffsetParent(page_.tree), body) << "no positioned container: the BODY";
    EXPECT_EQ(body->DomGetOffsetParent(page_.tree), nullptr);
    EXPECT_EQ(page_.tree->GetDocumentElement()->DomGetOffsetParent(page_.tree), nullptr);

    int x = -1;
    int y = -1;
    bool found = true;
    ASSERT_EQ(ById(u"boxed")->DomGetScrollMetrics(page_.tree, x, y, found), 1);
    EXPECT_FALSE(found);
    ElementRectangle body_bounds{};
    ASSERT_EQ(body->GetBoxRectangle(page_.tree, BoxRectangleKind::kBounds, body_bounds), 1);
    const ElementRectangle bounds = Measure(u"boxed", BoxRectangleKind::kBounds);
    EXPECT_EQ(x, bounds.left - body_bounds.left);
    EXPECT_EQ(y, bounds.top - body_bounds.top);

    EXPECT_EQ(ById(u"boxed")->DomSetScroll(page_.tree, 2, 0, 10), 0) << "a block without a scroll container";
}

TEST_F(ElementGeometryTest, AScriptsTextIsLaidOutAnew) {
    const ElementRectangle before = Measure(u"first", BoxRectangleKind::kBorder);
    MarkupElement* text = TextOf(ById(u"first"));
    ASSERT_NE(text->GetLayoutBox(), nullptr);
    ASSERT_EQ(text->DomSetTextContent(page_.tree, u"one two three four five six seven eight nine ten eleven"), 0);
    ASSERT_EQ(Reflow(), 0);
    const ElementRectangle after = Measure(u"first", BoxRectangleKind::kBorder);
    EXPECT_EQ(Width(after), Width(before));
    EXPECT_GE(Height(after), 3 * Height(before)) << "the new words wrap onto more lines";
}

TEST_F(ElementGeometryTest, AnAncestorCascadeHasALevelPerAncestor) {
    MarkupElement* span = ById(u"inner");
    ListHead levels;
    ASSERT_EQ(span->BuildAncestorCascade(page_.tree, &levels, nullptr), 0);
    int depth = 0;
    for (MarkupElement* at = span; at; at = at->ParentElement()) ++depth;
    int count = 0;
    for (ListLink* link = levels.First(); link; link = link->Next()) ++count;
    EXPECT_EQ(count, depth + 1) << "the view's level and one per element down to the SPAN";
    EXPECT_EQ(static_cast<CascadeEntry*>(levels.First())->element, nullptr);
    EXPECT_EQ(static_cast<CascadeEntry*>(levels.Last())->element, span);
    EXPECT_EQ(span->BuildAncestorCascade(page_.tree, &levels, nullptr), -9) << "only into an empty list";
    levels.DeleteAll();
}

// The width a page needs, which narrow fit compares with the view's: the
// view's width for a page that fits it, the width of what overflows it
// otherwise, measured as if the page were not fitted.
class PageFactsTest : public LaidOutPageTest {};

TEST_F(PageFactsTest, APageNeedsTheWidthOfItsWidestContent) {
    EXPECT_EQ(driver_->PrepareElementStyle(), 0) << "nothing parsed: no root, no width";
    ASSERT_EQ(Parse(u"<html><body><p id=narrow>fits</p><div id=wide>wide</div></body></html>"), 0);
    EXPECT_EQ(driver_->PrepareElementStyle(), 0) << "a root without a box needs nothing yet";
    ASSERT_EQ(Reflow(), 0);
    EXPECT_EQ(driver_->PrepareElementStyle(), PageDocument::kViewWidth) << "the page fits the view";

    Style(u"wide", u"width:600px");
    ASSERT_EQ(Reflow(), 0);
    const int needed = driver_->PrepareElementStyle();
    EXPECT_GE(needed, 600) << "the DIV overflows the view";
    EXPECT_LT(needed, 700);

    // A page laid out at half its size under narrow fit needs what it
    // would unfitted.
    page_.facts.narrow_fit_numerator = 1;
    page_.facts.narrow_fit_denominator = 2;
    EXPECT_EQ(driver_->PrepareElementStyle(), 2 * needed);

    ParserDriver* dummy = nullptr;
    ParserDriver::GetShared(1, dummy);
    EXPECT_EQ(dummy->PrepareElementStyle(), 0) << "the dummy driver has no tree";
    ParserDriver::Release(dummy);
}

// A script's new colours of BODY reach the document's base font state at
// once, without waiting for the next layout pass.
TEST_F(PageFactsTest, BodyColoursReachTheBaseFontStateAtOnce) {
    ASSERT_EQ(Parse(u"<html><body text=blue><p>text</p></body></html>"), 0);
    ASSERT_EQ(Reflow(), 0);
    const int blue = page_.facts.text_color;
    ASSERT_NE(blue, -1);
    MarkupElement* body = page_.tree->BodyElement();
    ASSERT_EQ(body->DomSetReflectedAttribute(page_.tree, kAttrText, u"red"), 0);
    const int red = page_.facts.text_color;
    EXPECT_NE(red, blue);
    EXPECT_GT(page_.facts.base_font_size, 0);

    // The HTML element stands for its BODY.
    page_.facts.text_color = -1;
    EXPECT_EQ(page_.tree->UpdateBaseFontState(page_.tree->GetDocumentElement()), 3);
    EXPECT_EQ(page_.facts.text_color, red);
}

TEST_F(PageFactsTest, APageWithoutBodyHasNoBaseFontToUpdate) {
    ASSERT_EQ(Parse(u"<html></html>"), 0);
    page_.tree->SetBodyElement(nullptr);
    EXPECT_EQ(page_.tree->UpdateBaseFontState(page_.tree->GetDocumentElement()), 2);
}

// Elements a script restyled get new boxes at the next full pass, and their
// content is laid out once, inside them.
TEST_F(ElementGeometryTest, RestyledElementsAreLaidOutAgain) {
    const ElementRectangle span_before = Measure(u"inner", BoxRectangleKind::kBorder);
    for (const char16_t* id : {u"inner", u"boxed"}) ById(id)->MarkForRestyle(page_.tree, 0);
    page_.tree->BodyElement()->MarkForRestyle(page_.tree, 0);
    ASSERT_EQ(Reflow(), 0);
    ASSERT_NE(TextOf(ById(u"inner"))->GetLayoutBox(), nullptr);
    const ElementRectangle span_after = Measure(u"inner", BoxRectangleKind::kBorder);
    EXPECT_EQ(span_after.left, span_before.left);
    EXPECT_EQ(span_after.right, span_before.right);
    EXPECT_EQ(span_after.bottom - span_after.top, span_before.bottom - span_before.top);
}

// A WML deck lays out the card its URL names, else its first card; the
// other cards take no room.
TEST_F(PageFactsTest, ADeckShowsOneCard) {
    url_.Record()->SetContentType(kContentWml);
    ASSERT_EQ(Parse(u"<?xml version=\"1.0\"?><wml><card id=\"one\"><p>first</p></card>"
                    u"<card id=\"two\"><p>second</p></card></wml>"),
              0);
    ASSERT_EQ(Reflow(), 0);
    MarkupElement* one = page_.tree->WmlFirstCard();
    ASSERT_NE(one, nullptr);
    auto* two = static_cast<MarkupElement*>(one->NextSibling());
    ASSERT_NE(two, nullptr);
    EXPECT_NE(TextOf(one)->GetLayoutBox(), nullptr);
    EXPECT_EQ(two->GetLayoutBox(), nullptr) << "the second card is not displayed";
    EXPECT_EQ(TextOf(two)->GetLayoutBox(), nullptr);
}

// A relatively positioned block inside an inline block after text on a
// line, moved 20 down onto the block after it: whether its z-index (the
// parameter) is auto or set, it stacks above that block where the holder
// stands on the line (its stacking list is the root's, outside the inline
// block).
class StackedInInlineBlockTest : public LaidOutPageTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(StackedInInlineBlockTest, TheRaisedBlockCoversTheNextWhereTheHolderIs) {
    ASSERT_EQ(Parse(u"<html><body><p>before <span id=holder><div id=raised>r</div><div id=under>u</div>"
                    u"</span></p></body></html>"),
              0);
    Style(u"holder", u"display:inline-block;width:100px");
    Style(u"raised", std::u16string(u"position:relative;top:20px;height:20px;z-index:") + GetParam());
    Style(u"under", u"height:20px");
    ASSERT_EQ(Reflow(), 0);
    ElementRectangle under{};
    ASSERT_EQ(ById(u"under")->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, under), 1);
    EXPECT_GE(under.left, 70) << "after \"before \"";
    ElementHit hit;
    ASSERT_EQ(driver_->GetRootElement()->TestPoint(page_.tree, under.left + 50, under.top + 10, 0, hit), 1);
    EXPECT_EQ(hit.element, ById(u"raised"));
}

INSTANTIATE_TEST_SUITE_P(ZIndex, StackedInInlineBlockTest, ::testing::Values(u"auto", u"1"));

// An inline block with a z-index is a stacking context: a block inside it
// with z-index -1 stacks above the holder's own background (below its
// content), not below everything of the page's.
TEST_F(LaidOutPageTest, AnInlineBlockWithAZIndexStacksWhatItHolds) {
    ASSERT_EQ(Parse(u"<html><body><p>before <span id=holder><div id=below></div>x</span></p></body></html>"), 0);
    Style(u"holder", u"display:inline-block;position:relative;z-index:1;width:100px;height:60px;background:blue");
    Style(u"below", u"position:relative;left:50px;z-index:-1;width:20px;height:20px;background:red");
    ASSERT_EQ(Reflow(), 0);
    ElementRectangle below{};
    ASSERT_EQ(ById(u"below")->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, below), 1);
    ElementRectangle holder{};
    ASSERT_EQ(ById(u"holder")->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, holder), 1);
    EXPECT_EQ(below.left, holder.left + 50);
    ElementHit hit;
    ASSERT_EQ(driver_->GetRootElement()->TestPoint(page_.tree, below.left + 10, below.top + 10, 0, hit), 1);
    EXPECT_EQ(hit.element, ById(u"below"));
}

// A relatively positioned inline block, inside a moved relative block, is
// the containing block of the absolute boxes inside it: their rectangles
// and hit tests count from its padding box (border 5, padding 10) where
// it stands on its line, and a box of auto offsets stands after the text
// before it. A walk towards a word inside an absolute box in the middle of
// the line finds the word there too.
TEST_F(LaidOutPageTest, AbsoluteBoxesInARelativeInlineBlockStandInItsPaddingBox) {
    ASSERT_EQ(Parse(u"<!DOCTYPE html><html><body><div id=outer><p>before <span id=holder>abc<span id=put>"
                    u"<b id=word>w</b></span>def<span id=static></span><span id=corner></span></span> after</p>"
                    u"</div></body></html>"),
              0);
    Style(u"outer", u"position:relative;left:7px;top:9px");
    Style(u"holder",
          u"display:inline-block;position:relative;left:10px;top:5px;width:100px;height:60px;"
          u"border:5px solid blue;padding:10px");
    Style(u"put", u"position:absolute;left:10px;top:10px;width:30px;height:30px");
    Style(u"static", u"position:absolute;width:20px;height:20px");
    Style(u"corner", u"position:absolute;right:0;bottom:0;width:20px;height:20px");
    ASSERT_EQ(Reflow(), 0);
    ElementRectangle holder{};
    ASSERT_EQ(ById(u"holder")->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, holder), 1);
    EXPECT_GE(holder.left, 7 + 70 + 10) << "after \"before \" and moved";
    const struct {
        const char16_t* id;
        int dx;  // from the inline block's border box
        int dy;
    } cases[] = {
        // The padding box starts inside the border of 5.
        {u"put", 5 + 10, 5 + 10},
        {u"word", 5 + 10, 5 + 10},
        // After "abcdef" (60 pixels) on the first line of the content.
        {u"static", 5 + 10 + 60, 5 + 10},
        // The padding box's far corner: 5 + 120 and 5 + 80, less 20.
        {u"corner", 105, 65},
    };
    for (const auto& c : cases) {
        const std::string id(c.id, c.id + std::char_traits<char16_t>::length(c.id));
        ElementRectangle r{};
        ASSERT_EQ(ById(c.id)->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, r), 1) << id;
        EXPECT_EQ(r.left, holder.left + c.dx) << id;
        EXPECT_EQ(r.top, holder.top + c.dy) << id;
        if (c.id == std::u16string(u"word")) continue;
        ElementHit hit;
        ASSERT_EQ(driver_->GetRootElement()->TestPoint(page_.tree, holder.left + c.dx + 15, holder.top + c.dy + 15,
                                                       0, hit),
                  1);
        EXPECT_EQ(hit.element, ById(c.id)) << id;
    }
}

// Writes down, in the order a walk of one phase enters them, the boxes of
// the elements the test names (blocks and inline holders).
class EntryOrderWalker : public BoxWalker {
public:
    EntryOrderWalker(PageDocument* page, std::vector<std::pair<MarkupElement*, std::string>> names)
        : BoxWalker(page), names_(std::move(names)) {
        Context().tree = page->tree;
        SetPass(0);
    }
    int GetOriginX() override { return 0; }
    int GetOriginY() override { return 0; }
    void Translate(int dx, int dy) override { (void)dx, (void)dy; }
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override {
        Note(box);
        return BoxWalker::EnterBox(parent, level, box, value);
    }
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override {
        Note(box);
        return BoxWalker::EnterBlockContent(level, box, rect, first, last);
    }
    std::string trace;

private:
    void Note(LayoutBox* box) {
        for (const auto& [element, name] : names_)
            if (element == box->GetElement()) trace += (trace.empty() ? "" : " ") + name;
    }
    std::vector<std::pair<MarkupElement*, std::string>> names_;
};

// Inline blocks with a z-index stack by it in the page's stacking context:
// -1 before the page's flow (below the block before its line), 1 after
// the relatively positioned block (z-index auto) that is moved up over the
// line; an inline block without one stays in the flow.
TEST_F(LaidOutPageTest, InlineBlocksWithAZIndexStackByIt) {
    ASSERT_EQ(Parse(u"<html><body><div id=flow>f</div><p id=line>x <span id=low>l</span> <span id=high>h</span> "
                    u"<span id=plain>p</span></p><div id=over>o</div></body></html>"),
              0);
    Style(u"flow", u"height:40px;background:green");
    Style(u"line", u"margin:-30px 0 0 0");
    const std::u16string holder = u"display:inline-block;width:30px;height:30px;background:red;";
    Style(u"low", holder + u"position:relative;z-index:-1");
    Style(u"high", holder + u"position:relative;z-index:1");
    Style(u"plain", holder);
    Style(u"over", u"position:relative;top:-40px;height:40px;background:blue");
    ASSERT_EQ(Reflow(), 0);
    EntryOrderWalker walker(&page_, {{ById(u"flow"), "flow"},
                                     {ById(u"line"), "line"},
                                     {ById(u"low"), "low"},
                                     {ById(u"high"), "high"},
                                     {ById(u"plain"), "plain"},
                                     {ById(u"over"), "over"}});
    ASSERT_EQ(driver_->GetRootElement()->RunWalker(&walker), 1);
    EXPECT_EQ(walker.trace, "low flow line plain over high");
    // Hit tests in the middle of each inline block: only the one of
    // z-index 1 lies above the raised block.
    const struct {
        const char16_t* id;
        const char16_t* hit;
    } cases[] = {{u"low", u"over"}, {u"high", u"high"}, {u"plain", u"over"}};
    for (const auto& c : cases) {
        ElementRectangle r{};
        ASSERT_EQ(ById(c.id)->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, r), 1);
        ElementHit hit;
        ASSERT_EQ(driver_->GetRootElement()->TestPoint(page_.tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0,
                                                       hit),
                  1);
        EXPECT_EQ(hit.element, ById(c.hit)) << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id));
    }
}

// Where blocks stand when the boxes between them and the root are table
// parts, boxes on a line or fixed boxes: the places the boxes keep give the
// rectangle the walk of the whole document finds. (Scrolled boxes need the
// widget toolkit: the documents' scrollable container tests.)
class OffsetInAncestorTest : public LaidOutPageTest {
protected:
    void SetUp() override {
        LaidOutPageTest::SetUp();
        ASSERT_EQ(Parse(u"<html><body><table id=table><tr><td>a</td></tr>"
                        u"<tr><td><div id=tall>t</div></td><td id=cell><div id=incell>x</div></td></tr></table>"
                        u"<p>before <span id=holder><div id=online>y</div></span></p>"
                        u"<div id=fixed><div id=infixed>z</div></div><div id=long>l</div></body></html>"),
                  0);
        Style(u"tall", u"height:80px");
        Style(u"cell", u"vertical-align:bottom");
        Style(u"holder", u"display:inline-block");
        Style(u"fixed", u"position:fixed;left:20px;top:30px;width:50px;height:20px");
        Style(u"long", u"height:2000px");
        ASSERT_EQ(Reflow(), 0);
    }
    ElementRectangle Measure(const char16_t* id) {
        ElementRectangle out{-1, -1, -1, -1};
        EXPECT_EQ(ById(id)->GetBoxRectangle(page_.tree, BoxRectangleKind::kBorder, out), 1) << "no rectangle";
        return out;
    }
    // The border box as the walk of the document from its root finds it.
    Rect Walked(const char16_t* id) {
        Rect rect{-1, -1, -1, -1};
        EXPECT_TRUE(GetBoxRectangle(&page_, ById(id), false, rect)) << "the walk did not reach it";
        return rect;
    }
    void ExpectAsWalked(const char16_t* id) {
        const ElementRectangle measured = Measure(id);
        const Rect walked = Walked(id);
        EXPECT_EQ(measured.left, walked.x) << "left of #" << std::string(id, id + std::char_traits<char16_t>::length(id));
        EXPECT_EQ(measured.top, walked.y) << "top";
        EXPECT_EQ(measured.right - measured.left, walked.width) << "width";
    }
};

TEST_F(OffsetInAncestorTest, ABlockInACellStandsWhereItsCellAlignsIt) {
    ExpectAsWalked(u"cell");
    ExpectAsWalked(u"incell");
    const ElementRectangle cell = Measure(u"cell");
    const ElementRectangle incell = Measure(u"incell");
    EXPECT_GT(incell.left, Measure(u"tall").right - 1) << "the second column";
    EXPECT_GT(incell.top, cell.top + 50) << "aligned to the bottom of the 80 px row";
    EXPECT_LE(incell.bottom, cell.bottom);

    // From the TABLE: the same place less the table's.
    int x = 0;
    int y = 0;
    const AncestorOffsetReach reach = GetOffsetInAncestor(ById(u"incell"), x, y, ById(u"table"));
    const ElementRectangle table = Measure(u"table");
    EXPECT_EQ(x, incell.left - table.left);
    EXPECT_EQ(y, incell.top - table.top);
    EXPECT_FALSE(reach.fixed_x || reach.fixed_y || reach.on_line);
}

TEST_F(OffsetInAncestorTest, ABlockInAnInlineBlockStandsAtItsPlaceOnTheLine) {
    ExpectAsWalked(u"online");
    int x = 0;
    int y = 0;
    EXPECT_TRUE(GetOffsetInAncestor(ById(u"online"), x, y, nullptr).on_line);
    EXPECT_GT(Measure(u"online").left, Measure(u"table").left + 20) << "after \"before \"";
}

TEST_F(OffsetInAncestorTest, AFixedBoxStandsInTheView) {
    page_.device->InitScrollPosition(0, 100);
    const ElementRectangle fixed = Measure(u"fixed");
    EXPECT_EQ(fixed.left, 20);
    EXPECT_EQ(fixed.top, 130) << "30 below the view's top, scrolled by 100";
    const ElementRectangle inside = Measure(u"infixed");
    EXPECT_EQ(inside.left, 20);
    EXPECT_EQ(inside.top, 130);
    int x = 0;
    int y = 0;
    const AncestorOffsetReach reach = GetOffsetInAncestor(ById(u"infixed"), x, y, nullptr);
    EXPECT_TRUE(reach.fixed_x && reach.fixed_y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
}

}  // namespace
}  // namespace velka
