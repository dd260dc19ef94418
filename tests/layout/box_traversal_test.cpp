#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "layout/boxes/absolute_box.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/inline_box.h"
#include "layout/content/container_content.h"
#include "layout/content/inline_content.h"
#include "layout/layout_module.h"
#include "layout/lines/line.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"
#include "style/fonts/style_table.h"

namespace velka {
namespace {

std::string TagOf(const MarkupElement* element) {
    const char16_t* name = element->GetTagName();
    return name ? std::string(name, name + std::char_traits<char16_t>::length(name)) : "?";
}

// Writes down what the boxes offer it, with the place it stands at and the
// phase of the walk.
class TraceWalker : public BoxWalker {
public:
    TraceWalker(DocumentTree* tree, int pass) : BoxWalker(nullptr) {
        Context().tree = tree;
        SetPass(pass);
    }
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override {
        int entered = BoxWalker::EnterBox(parent, level, box, value);
        Write("enter " + TagOf(box->GetElement()));
        return entered;
    }
    void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) override {
        (void)props, (void)value;
        Write("leave " + TagOf(box->GetElement()));
    }
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override {
        std::string at = rect.x || rect.y ? " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) : "";
        std::string edges = first && last ? "" : std::string(" edges ") + (first ? "L" : "-") + (last ? "R" : "-");
        Write("holder " + TagOf(level->element) + " " + std::to_string(rect.width) + "x" +
              std::to_string(rect.height) + at + edges + (level->element == box->GetElement() ? "" : " wrong level"));
        return 1;
    }
    void LeaveBlockContent(CascadeEntry* level, LayoutBox* box) override {
        (void)level;
        Write("end " + TagOf(box->GetElement()));
    }
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override {
        (void)level, (void)line;
        Write("line in " + TagOf(element));
        return 1;
    }
    std::string trace;

private:
    void Write(const std::string& what) {
        trace += what + " @" + std::to_string(x_) + "," + std::to_string(y_);
        if (Pass() != 0) trace += " p" + std::to_string(Pass());
        trace += "\n";
    }
    int x_ = 0;
    int y_ = 0;
};

// Pages laid out through the box factory (see FactoryLayoutTest), walked
// from their root box with the root's cascade level as the walker's top.
class BoxTraversalTest : public DocumentLayoutTest {
protected:
    void SetUp() override {
        DocumentLayoutTest::SetUp();
        LayoutModule::Init();
    }

    std::string Walk(MarkupElement* root, int pass) {
        TraceWalker walker(&tree_, pass);
        int answer = WalkRoot(root, walker);
        std::string trace = walker.trace + "answer " + std::to_string(answer) + " at " +
                            std::to_string(walker.GetOriginX()) + "," + std::to_string(walker.GetOriginY()) + "\n";
        return trace;
    }
};

TEST_F(BoxTraversalTest, BoxesAreVisitedInTreeOrderAtTheirPlaces) {
    // A paragraph with text, an inline element holding an inline block with
    // a paragraph of its own, and a block after it. The walker enters each
    // block at its place, visits the lines of its container, and walks the
    // inline block's content at its place on the line: after "aa bb " (60
    // pixels), its 20-pixel margin box's bottom on the line's baseline (30).
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block;margin-top:4px");
    Text(p, u"aa ");
    MarkupElement* span = Element(kTagSpan, p, u"display:inline");
    Text(span, u"bb ");
    MarkupElement* holder = Element(kTagSpan, span, u"display:inline-block;width:50px;height:30px;margin-top:2px");
    Text(Element(kTagDiv, holder, u"display:block"), u"x");
    Text(p, u" cc");
    Text(Element(kTagDiv, root, u"display:block"), u"dd");
    ASSERT_EQ(Layout(root, 240),
              "DIV 0,4 240x57\n"
              "  P 0,0 240x37\n"
              "    line 0,0 140/240 h37 b32\n"
              "  DIV 0,37 240x20\n"
              "    line 0,0 20/240 h20 b15\n");
    EXPECT_EQ(Walk(root, 0),
              "enter DIV @0,4\n"
              "enter P @0,4\n"
              "line in P @0,4\n"
              "holder SPAN 80x19 at 30,17 @0,4\n"
              "holder SPAN 50x30 @60,6\n"
              "enter DIV @60,6\n"
              "line in DIV @60,6\n"
              "leave DIV @60,6\n"
              "end SPAN @60,6\n"
              "end SPAN @0,4\n"
              "leave P @0,4\n"
              "enter DIV @0,41\n"
              "line in DIV @0,41\n"
              "leave DIV @0,41\n"
              "leave DIV @0,4\n"
              "answer 1 at 0,0\n");
    // In the foreground phase of a walk of two phases the inline block walks
    // its content in both phases of its own.
    std::string two = Walk(root, 2);
    EXPECT_NE(two.find("holder SPAN 50x30 @60,6 p2\n"
                       "enter DIV @60,6 p1\n"
                       "line in DIV @60,6 p1\n"
                       "leave DIV @60,6 p1\n"
                       "enter DIV @60,6 p2\n"
                       "line in DIV @60,6 p2\n"
                       "leave DIV @60,6 p2\n"
                       "end SPAN @60,6 p2\n"),
              std::string::npos)
        << two;
}

TEST_F(BoxTraversalTest, VerticalAlignPlacesTheHoldersContentOnItsLine) {
    // A 4-pixel inline block on a line of text (ascent 15, descent 5, 20
    // high): where the walker stands for its content, below the line's top.
    struct Case {
        const char16_t* align;
        int top;
        int x = 30;
    } cases[] = {
        {u"baseline", 11},   // its bottom on the baseline
        {u"middle", 8},      // its middle 5 (a third of the ascent) above it
        {u"sub", 18},        // 7 (half the ascent) lower
        {u"super", 4},       // 7 higher
        {u"text-top", 0},    // its top at the text's top
        {u"text-bottom", 15},  // its bottom at the font's descent (4)
        {u"top", 0},
        {u"bottom", 16},
        {u"5px", 6},
        {u"-2px", 13},
        // A relatively positioned holder is walked where its offsets move
        // it: 7 right and 3 down from its baseline place.
        {u"baseline;position:relative;left:7px;top:3px", 14, 37},
    };
    for (const Case& c : cases) {
        MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa ");
        Element(kTagSpan, p, std::u16string(u"display:inline-block;width:20px;height:4px;vertical-align:") + c.align);
        ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
        std::string trace = Walk(root, 0);
        std::string name(c.align, c.align + std::char_traits<char16_t>::length(c.align));
        std::string place = std::to_string(c.x) + "," + std::to_string(c.top);
        EXPECT_NE(trace.find("holder SPAN 20x4 @" + place + "\n"), std::string::npos)
            << name << "\n" << trace;
    }
}

TEST_F(BoxTraversalTest, AHolderInsideASubscriptIsWalkedLower) {
    // The SPAN's vertical-align: sub moves what it holds 7 down: the 4-pixel
    // inline block's bottom lies 7 below the baseline.
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    MarkupElement* sub = Element(kTagSpan, p, u"display:inline;vertical-align:sub");
    Element(kTagSpan, sub, u"display:inline-block;width:20px;height:4px");
    ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
    std::string trace = Walk(root, 0);
    EXPECT_NE(trace.find("holder SPAN 20x4 @30,18\n"), std::string::npos) << trace;
}

// Writes down the words of the lines as well, at their x on the line.
class WordTraceWalker : public TraceWalker {
public:
    using TraceWalker::TraceWalker;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override {
        (void)text_box, (void)props;
        trace += "word " + std::string(word.text, word.text + word.length) + " @" +
                 std::to_string(GetOriginX() + word.x) + "\n";
    }
};

// On a justified line the free width is spread over the gaps between the
// items: an inline block moves right with the gaps before it and the
// words after it keep their distance from it; the last line stays as it
// is.
TEST_F(BoxTraversalTest, AnInlineBlockOnAJustifiedLineMovesWithTheGapsBeforeIt) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block;text-align:justify");
    Text(p, u"aa bb ");
    Element(kTagSpan, p, u"display:inline-block;width:20px;height:4px");
    Text(p, u" cc dd ee ff gg");
    ASSERT_EQ(Layout(root, 125),
              "DIV 0,0 125x40\n"
              "  P 0,0 125x40\n"
              "    line 0,0 110/125 h20 b15\n"
              "    line 0,20 110/125 h20 b15\n");
    WordTraceWalker walker(&tree_, 0);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    // 15 pixels free over three gaps: 5 more for each.
    std::string trace = walker.trace;
    EXPECT_NE(trace.find("word aa @0\nword bb @35\nholder SPAN 20x4 @70,11\nend SPAN @70,11\n"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("word cc @105\nline in P @0,20\nword dd @0\nword ee @30\nword ff @60\nword gg @90\n"),
              std::string::npos)
        << trace;
}

// Absolutely positioned DIVs inside a block that stands 20 pixels down.
// One without offsets is walked where the flow put it; one with offsets
// counts from its containing block (here the page's top left), not from the
// block the walk reached it through.
TEST_F(BoxTraversalTest, APositionedBoxWithOffsetsIsWalkedFromItsContainingBlock) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    Text(Element(kTagP, root, u"display:block"), u"aa");
    MarkupElement* outer = Element(kTagDiv, root, u"display:block");
    Text(Element(kTagDiv, outer, u"display:block;position:absolute;width:50px;height:10px"), u"x");
    Text(Element(kTagDiv, outer, u"display:block;position:absolute;left:5px;top:7px;width:50px;height:10px"), u"y");
    ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
    std::string stored = Walk(root, 0);
    EXPECT_NE(stored.find("enter DIV @0,20\nenter DIV @0,20\nline in DIV @0,20\nleave DIV @0,20\n"
                          "enter DIV @5,7\nline in DIV @5,7\nleave DIV @5,7\n"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("answer 1 at 0,0\n"), std::string::npos) << "every move is undone";
}

// An absolutely positioned image with offsets inside a relatively
// positioned block that stands 20 pixels down and 10 in: it counts from
// that block, as a positioned DIV does, though it holds no content of its
// own to walk.
TEST_F(BoxTraversalTest, APositionedImageWithOffsetsIsWalkedFromItsContainingBlock) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    Text(Element(kTagP, root, u"display:block"), u"aa");
    MarkupElement* outer = Element(kTagDiv, root, u"display:block;position:relative;margin-left:10px");
    Element(kTagImg, outer, u"display:inline;position:absolute;left:9px;top:30px;width:20px;height:20px");
    Text(Element(kTagDiv, outer, u"display:block;position:absolute;left:5px;top:7px;width:50px;height:10px"), u"y");
    ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
    std::string stored = Walk(root, 0);
    EXPECT_NE(stored.find("enter IMG @19,50\nleave IMG @19,50\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("enter DIV @15,27\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("answer 1 at 0,0\n"), std::string::npos) << "every move is undone";
}

// An inline element over two lines offers the walker a piece of each line:
// the text's height (ascent 15, descent 4) with its vertical padding and
// border around the baseline; its left edge (margin 4, then border 1 and
// padding 2, which take room on the line) only on the first piece, its
// right edge only on the last.
TEST_F(BoxTraversalTest, AnInlineElementOffersAPieceOfEachOfItsLines) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    Text(Element(kTagSpan, p, u"display:inline;padding:2px;border:1px solid red;margin:0 4px"), u"bbbb cccc");
    Text(p, u" dd");
    ASSERT_EQ(Layout(root, 80),
              "DIV 0,0 80x40\n"
              "  P 0,0 80x40\n"
              "    line 0,0 77/80 h20 b15\n"
              "    line 0,20 77/80 h20 b15\n");
    std::string trace = Walk(root, 0);
    EXPECT_NE(trace.find("holder SPAN 43x25 at 34,-3 edges L- @0,0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("holder SPAN 43x25 at 0,-3 edges -R @0,20\n"), std::string::npos) << trace;
}

// A run-in element merged into the block after it is walked on that
// block's lines, below a level that is not its parent's: it walks from a
// scratch level of its own parent and enters its own level below it.
TEST_F(BoxTraversalTest, ARunInHolderWalksFromItsOwnParentsLevel) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    MarkupElement* span = Element(kTagSpan, p, u"display:inline");
    Text(span, u"bb");
    ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
    auto* content = new (std::nothrow) InlineContent(nullptr);
    auto* inserted = new (std::nothrow) InsertedInlineBox(span, content);
    content->SetOwner(inserted);
    delete span->GetLayoutBox();
    span->SetLayoutBox(inserted);
    Line* line = static_cast<Line*>(static_cast<BlockBox*>(p->GetLayoutBox())->GetContainer()->Entries().First());
    ListHead chain;
    CascadeEntry* top = PushViewLevel(chain);
    ASSERT_TRUE(top);
    TraceWalker walker(&tree_, 0);
    inserted->Traverse(&walker, top, line, 0);
    FreeChain(chain);
    EXPECT_FALSE(walker.failed);
    EXPECT_NE(walker.trace.find("holder SPAN "), std::string::npos) << walker.trace;
    EXPECT_EQ(walker.trace.find("wrong level"), std::string::npos) << walker.trace;
}

}  // namespace
}  // namespace velka
