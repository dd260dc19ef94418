#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/content/container_content.h"
#include "layout/content/image_content.h"
#include "layout/layout_module.h"
#include "layout/lines/line.h"
#include "layout/lists/css_counters.h"
#include "test_document.h"

namespace velka {
namespace {

TEST_F(FactoryLayoutTest, InlineElementsPutTheirTextOnTheLinesOfTheirBlock) {
    // The SPAN and the B inside it produce no box area: their words join
    // the paragraph's lines as if the text were written without them.
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"one two ");
    MarkupElement* span = Element(kTagSpan, p, u"display:inline");
    Text(span, u"three four ");
    Text(Element(kTagB, span, u"display:inline"), u"five six");
    Text(p, u" seven eight nine ten eleven");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x60\n"
              "    line 0,0 230/240 h20 b15\n"   // one two three four five
              "    line 0,20 240/240 h20 b15\n"  // six seven eight nine ten
              "    line 0,40 60/240 h20 b15\n");  // eleven
    EXPECT_EQ(LayoutAt(root, 480),
              "DIV 0,0 480x40\n"
              "  P 0,0 480x40\n"
              "    line 0,0 480/480 h20 b15\n"
              "    line 0,20 60/480 h20 b15\n");
}

// A space at the start of a line goes, even when it follows the left
// border of the inline element it starts; between words it stays.
TEST_F(FactoryLayoutTest, ASpaceAtALineStartGoesAfterAnInlineElementsLeftBorder) {
    struct Case {
        const char16_t* before;
        const char* lines;
    };
    for (const Case& c : {Case{u"", "    line 0,0 34/240 h20 b15\n"},      // border 4, "one" 30
                          Case{u"x", "    line 0,0 54/240 h20 b15\n"}}) {  // "x", space, border, "one"
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        if (*c.before) Text(p, c.before);
        Text(Element(kTagSpan, p, u"display:inline;border-left:4px solid"), u" one");
        EXPECT_EQ(LayoutAt(root, 240), std::string("DIV 0,0 240x20\n  P 0,0 240x20\n") + c.lines)
            << (*c.before ? "after a word" : "at the line's start");
    }
}

// The texts of an element's generated children, "[before]" and "[after]"
// around those of its pseudo-elements.
std::string GeneratedTexts(const MarkupElement* element) {
    std::string out;
    for (const MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        int kind = child->PseudoElementKind();
        if (kind) out += kind == 1 ? "[before " : "[after ";
        if (child->IsTextNode()) {
            const char16_t* text = child->Text();
            out += std::string(text, text + std::char_traits<char16_t>::length(text));
        } else {
            out += GeneratedTexts(child);
        }
        if (kind) out += "]";
    }
    return out;
}

TEST_F(FactoryLayoutTest, QuotesAreGeneratedAroundAQuotation) {
    // Each Q gets a before and an after pseudo-element holding its quote;
    // they take their place on the line: a "b "c"" d is 11 characters.
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"a ");
    MarkupElement* outer = Element(kTagQ, p, u"display:inline");
    Text(outer, u"b ");
    Text(Element(kTagQ, outer, u"display:inline"), u"c");
    Text(p, u" d");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x20\n"
              "  P 0,0 240x20\n"
              "    line 0,0 110/240 h20 b15\n");
    EXPECT_EQ(GeneratedTexts(outer), "[before \"]b [before \"]c[after \"][after \"]");
    // A second pass keeps the pseudo-elements it made.
    EXPECT_EQ(LayoutAt(root, 480),
              "DIV 0,0 480x20\n"
              "  P 0,0 480x20\n"
              "    line 0,0 110/480 h20 b15\n");
    EXPECT_EQ(GeneratedTexts(outer), "[before \"]b [before \"]c[after \"][after \"]");
}

TEST_F(FactoryLayoutTest, ABlockMakesItsBeforeContentAsItsPassStarts) {
    // A Q shown as a block: its quotes go on its own line around "x".
    MarkupElement* root = Root();
    MarkupElement* quote = Element(kTagQ, root, u"display:block");
    Text(quote, u"x");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x20\n"
              "  Q 0,0 240x20\n"
              "    line 0,0 30/240 h20 b15\n");
    EXPECT_EQ(GeneratedTexts(quote), "[before \"]x[after \"]");
}

TEST_F(FactoryLayoutTest, ListItemsAreNumberedAndTheirMarkersSized) {
    // Items count on from the one before; a VALUE sets the number (at most
    // 0x3fffffff). A decimal marker is as wide as its text and the suffix
    // plus 8 ("1." 28), and an outside marker also takes the item's left
    // padding; an inside marker's width is negative, and its first line
    // makes room for it. Numbers are (ascent +
    // line height - descent) / 2 = 15 high; a bullet is 15 square. A roman
    // number above 3999 is written as dots.
    MarkupElement* root = Root();
    MarkupElement* list = Element(kTagUl, root, u"display:block");
    Item(list, u"list-style-type:decimal;padding-left:5px", u"a");
    MarkupElement* fifth = Item(list, u"list-style-type:decimal", u"b");
    ASSERT_EQ(fifth->SetAttr(kAttrValue, kValueNumber, 5, false, 0, false), 0);
    Item(list, u"list-style-type:decimal;list-style-position:inside", u"c");
    Item(list, u"list-style-type:disc", u"d");
    MarkupElement* big = Item(list, u"list-style-type:lower-roman", u"e");
    ASSERT_EQ(big->SetAttr(kAttrValue, kValueNumber, 2000000000, false, 0, false), 0);
    std::string dump = LayoutAt(root, 240);
    EXPECT_EQ(dump,
              "DIV 0,0 240x100\n"
              "  UL 0,0 240x100\n"
              "    LI 0,0 240x20 marker 33 15 #1\n"
              "      line 5,0 10/235 h20 b15\n"
              "    LI 0,20 240x20 marker 28 15 #5\n"
              "      line 0,0 10/240 h20 b15\n"
              "    LI 0,40 240x20 marker -28 15 #6\n"
              "      line 28,0 10/212 h20 b15\n"
              "    LI 0,60 240x20 marker 15 15 #7\n"
              "      line 0,0 10/240 h20 b15\n"
              "    LI 0,80 240x20 marker 58 15 #1073741823\n"
              "      line 0,0 10/240 h20 b15\n");
    EXPECT_NE(LayoutAt(root, 480).find("LI 0,0 480x20 marker 33 15 #1\n"), std::string::npos)
        << "a new pass numbers the items from 1 again";
}

TEST_F(FactoryLayoutTest, AnOrderedListCountsFromItsStart) {
    // OL START 5 numbers its items 5 and 6; a UL's START is no start.
    MarkupElement* root = Root();
    MarkupElement* ordered = Element(kTagOl, root, u"display:block");
    ASSERT_EQ(ordered->SetAttr(kAttrStart, kValueNumber, 5, false, 0, false), 0);
    Item(ordered, u"list-style-type:decimal", u"a");
    Item(ordered, u"list-style-type:decimal", u"b");
    MarkupElement* unordered = Element(kTagUl, root, u"display:block");
    ASSERT_EQ(unordered->SetAttr(kAttrStart, kValueNumber, 5, false, 0, false), 0);
    Item(unordered, u"list-style-type:decimal", u"c");
    std::string dump = LayoutAt(root, 240);
    EXPECT_NE(dump.find("LI 0,0 240x20 marker 28 15 #5\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("LI 0,20 240x20 marker 28 15 #6\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("LI 0,0 240x20 marker 28 15 #1\n"), std::string::npos) << dump;
}

TEST_F(FactoryLayoutTest, AnInlineBlockTakesItsPlaceOnTheLineAsOneItem) {
    // "aa " then a 50-pixel inline block with a word of its own, then "bb":
    // the block sits 30 pixels into the line and its own line holds "x".
    // At 240 pixels a second holder no longer fits and starts the next line.
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    MarkupElement* first = Element(kTagSpan, p, u"display:inline-block;width:50px;height:30px");
    Text(first, u"x");
    Text(p, u" bb ");
    Element(kTagSpan, p, u"display:inline-block;width:150px;height:10px;margin-left:3px");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x55\n"
              "  P 0,0 240x55\n"
              "    line 0,0 110/240 h35 b30\n"
              "    line 0,35 153/240 h20 b15\n");
    EXPECT_EQ(LayoutAt(root, 480),
              "DIV 0,0 480x35\n"
              "  P 0,0 480x35\n"
              "    line 0,0 273/480 h35 b30\n");
    auto* holder = static_cast<InlineHolderBox*>(first->GetLayoutBox());
    ASSERT_TRUE(holder->IsInlineHolder());
    EXPECT_TRUE(holder->IsInlineBlock());
    EXPECT_EQ(holder->GetLineStart(), 30);
    EXPECT_EQ(holder->GetWidth(), 50);
    EXPECT_EQ(holder->GetHeight(), 30);
}

TEST_F(FactoryLayoutTest, InlineBlocksBreakLikeWordsUnlessWhiteSpaceForbidsIt) {
    // Under white-space: nowrap a holder allows no break before it: the
    // 150-pixel block stays on the line after "aaaaaaaaa " and the line
    // overflows. A relatively positioned holder takes its place in the flow
    // as if it were not moved: the words after it keep theirs.
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block;white-space:nowrap");
    Text(p, u"aaaaaaaaa ");
    Element(kTagSpan, p, u"display:inline-block;width:150px;height:10px");
    MarkupElement* q = Element(kTagP, root, u"display:block");
    Text(q, u"bb ");
    Element(kTagSpan, q, u"display:inline-block;width:30px;height:10px;position:relative;left:7px;top:3px");
    Text(q, u" cc");
    EXPECT_EQ(LayoutAt(root, 200),
              "DIV 0,0 200x40\n"
              "  P 0,0 200x20\n"
              "    line 0,0 250/200 h20 b15\n"
              "  P 0,20 200x20\n"
              "    line 0,0 90/200 h20 b15\n");
}

// Each vertical-align against a line of 16-pixel text (ascent 15, descent
// 5 on a 20-pixel line): the holder is 30 high; the line grows to take it
// in. Middle puts the holder's middle a third of the text ascent (5) over
// the baseline, sub and super move it by half the ascent (7), text-top and
// text-bottom line it up with the text's font ascent and descent (15, 4).
TEST_F(FactoryLayoutTest, VerticalAlignPlacesAnInlineBlockAgainstTheBaseline) {
    struct Case {
        const char16_t* align;
        const char* line;
    } cases[] = {
        {u"baseline", "line 0,0 80/480 h35 b30"},
        {u"middle", "line 0,0 80/480 h30 b20"},
        {u"sub", "line 0,0 80/480 h30 b23"},
        {u"super", "line 0,0 80/480 h42 b37"},
        {u"text-top", "line 0,0 80/480 h30 b15"},
        {u"text-bottom", "line 0,0 80/480 h31 b26"},
        {u"5px", "line 0,0 80/480 h40 b35"},
        {u"-5px", "line 0,0 80/480 h30 b25"},
        {u"50%", "line 0,0 80/480 h45 b40"},
        {u"top", "line 0,0 80/480 h30 b15"},
        {u"bottom", "line 0,0 80/480 h30 b15"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa ");
        Element(kTagSpan, p, std::u16string(u"display:inline-block;width:20px;height:30px;vertical-align:") + c.align);
        Text(p, u" bb");
        std::string dump = LayoutAt(root, 480);
        EXPECT_NE(dump.find(std::string("    ") + c.line + "\n"), std::string::npos)
            << std::string(c.align, c.align + std::char_traits<char16_t>::length(c.align)) << "\n" << dump;
    }
}

// The text of an inline element moves with its vertical-align: the line
// grows to take it in and the walk draws its words on the moved baseline
// (the words around it stay on the line's). The parent's ascent is 15, so
// sub lowers by 7 and super lifts by 7.
TEST_F(FactoryLayoutTest, VerticalAlignMovesTheTextOfInlineElements) {
    struct Case {
        const char16_t* align;
        const char* line;
        const char* words;
    } cases[] = {
        {u"baseline", "line 0,0 80/480 h20 b15", "aa@0,15 bb@30,15 @50,15 cc@60,15"},
        {u"sub", "line 0,0 80/480 h27 b15", "aa@0,15 bb@30,22 @50,15 cc@60,15"},
        {u"super", "line 0,0 80/480 h27 b22", "aa@0,22 bb@30,15 @50,22 cc@60,22"},
        {u"5px", "line 0,0 80/480 h25 b20", "aa@0,20 bb@30,15 @50,20 cc@60,20"},
        {u"-4px", "line 0,0 80/480 h24 b15", "aa@0,15 bb@30,19 @50,15 cc@60,15"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa ");
        Text(Element(kTagSpan, p, std::u16string(u"display:inline;vertical-align:") + c.align), u"bb");
        Text(p, u" cc");
        std::string name(c.align, c.align + std::char_traits<char16_t>::length(c.align));
        std::string dump = LayoutAt(root, 480);
        EXPECT_NE(dump.find(std::string("    ") + c.line + "\n"), std::string::npos) << name << "\n" << dump;
        EXPECT_EQ(WalkWords(root), c.words) << name;
    }
}

// An inline block inside a SPAN with vertical-align: sub moves down with
// the SPAN's text: its bottom 7 below the baseline, so the line's ascent is
// 30 - 7 and its height 23 + 7.
TEST_F(FactoryLayoutTest, AnInlineBlockMovesWithTheInlineElementAroundIt) {
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    MarkupElement* sub = Element(kTagSpan, p, u"display:inline;vertical-align:sub");
    Element(kTagSpan, sub, u"display:inline-block;width:20px;height:30px");
    Text(p, u" bb");
    std::string dump = LayoutAt(root, 480);
    EXPECT_NE(dump.find("    line 0,0 80/480 h30 b23\n"), std::string::npos) << dump;
}

// On a small screen a table row of two cells laid out inline ends its line
// (what follows starts a line of its own), and so does a link wider than
// its container; in the normal layout the words after them share the
// (unbreakable) line. The row is 20 high, so its line is 25.
TEST_F(FactoryLayoutTest, SmallScreenRowsAndWideLinksEndTheirLine) {
    auto page = [this] {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block;white-space:nowrap");
        Text(p, u"aa ");
        MarkupElement* row = Element(kTagTr, p, u"display:inline-block;width:30px");
        Text(Element(kTagTd, row, u"display:inline"), u"x ");
        Text(Element(kTagTd, row, u"display:inline"), u"y");
        Text(p, u" bb ");
        Element(kTagA, p, u"display:inline-block;width:300px;height:10px");
        Text(p, u" cc");
        return root;
    };
    const std::string normal =
        "DIV 0,0 240x25\n"
        "  P 0,0 240x25\n"
        "    line 0,0 430/240 h25 b20\n";
    EXPECT_EQ(LayoutAt(page(), 240), normal);
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 1;
    document_ = &document;
    EXPECT_EQ(LayoutAt(page(), 240),
              "DIV 0,0 240x65\n"
              "  P 0,0 240x65\n"
              "    line 0,0 60/240 h25 b20\n"
              "    line 0,25 330/240 h20 b15\n"
              "    line 0,45 20/240 h20 b15\n");
    document.mode = 0;
    EXPECT_EQ(LayoutAt(page(), 240), normal) << "the normal layout mode";
    document_ = nullptr;
}

// On a small screen a BR that follows a BR (no text before it on its
// line) ends an empty line that takes no height: the empty line between
// "aa" and "bb" goes; a BR after text still breaks the line.
TEST_F(FactoryLayoutTest, SmallScreenBreaksAfterBreaksCollapse) {
    auto page = [this] {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa");
        Element(kTagBr, p, u"display:inline");
        Element(kTagBr, p, u"display:inline");
        Text(p, u"bb");
        return root;
    };
    // The second BR ends an empty line: its height stays between the two.
    EXPECT_EQ(LayoutAt(page(), 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x60\n"
              "    line 0,0 20/240 h20 b15\n"
              "    line 0,40 20/240 h20 b15\n");
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 2;
    document_ = &document;
    EXPECT_EQ(LayoutAt(page(), 240),
              "DIV 0,0 240x40\n"
              "  P 0,0 240x40\n"
              "    line 0,0 20/240 h20 b15\n"
              "    line 0,20 20/240 h20 b15\n");
    document_ = nullptr;
}

// The layout port of the module, noting how much of the paragraph's text
// is on its lines when a SCRIPT gets its box.
class ScriptWatchingPort : public LayoutPort {
public:
    ScriptWatchingPort(LayoutPort* real, MarkupElement* paragraph) : real_(real), paragraph_(paragraph) {}
    LayoutBoxFace* Face(LayoutBox* box) override { return real_->Face(box); }
    int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) override {
        int made = real_->CreateLayoutBox(element, level, context);
        if (element->IsHtmlType(kTagScript)) {
            ContainerContent* container = paragraph_->GetLayoutBox()->GetContainer();
            auto* line = static_cast<VerticalLayoutElement*>(container->Entries().First());
            committed = line && line->IsLine() ? static_cast<Line*>(line)->used_width : -1;
        }
        return made;
    }
    int StopCurrentLine(ContainerContent* container, LayoutContext* context) override {
        return real_->StopCurrentLine(container, context);
    }
    bool IsFirstContent(ContainerContent* container, const MarkupElement* element) override {
        return real_->IsFirstContent(container, element);
    }
    int committed = -1;

private:
    LayoutPort* real_;
    MarkupElement* paragraph_;
};

// A SCRIPT that is the last node of a tree still being parsed commits the
// line its paragraph is filling, so that all the text before it shows
// while the script runs; once parsing is over the last word ("bb") still
// waits for what follows it when the SCRIPT gets its box.
TEST_F(FactoryLayoutTest, ATrailingScriptCommitsTheLineBeforeIt) {
    for (bool parsing : {true, false}) {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa bb");
        Element(kTagScript, p, u"display:none");
        ScriptWatchingPort port(GetLayoutPort(), p);
        SetLayoutPort(&port);
        tree_.SetInsertionElement(parsing ? p : nullptr);
        EXPECT_EQ(LayoutAt(root, 240).substr(0, 15), "DIV 0,0 240x20\n");
        tree_.SetInsertionElement(nullptr);
        LayoutModule::Init();
        EXPECT_EQ(port.committed, parsing ? 50 : 30) << (parsing ? "while parsing" : "after parsing");
    }
}

TEST_F(FactoryLayoutTest, OnASmallScreenAnImageTakesItsWholeWidthOnTheLine) {
    // The small-screen modes place a replaced item by its preferred width:
    // the image's box, so the words after it do not run over it.
    for (int mode : {0, 2}) {
        MarkupElement* root = Root();
        MarkupElement* p = Element(kTagP, root, u"display:block");
        Text(p, u"aa ");
        MarkupElement* image = Element(kTagImg, p, u"display:inline;border:1px solid");
        ASSERT_EQ(image->SetAttr(kAttrAlt, kValueText, reinterpret_cast<std::intptr_t>(u"abc"), false, 0, false), 0);
        Text(p, u" bb");
        TestDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = mode;
        document_ = &document;
        std::string dump = LayoutAt(root, 240);
        document_ = nullptr;
        // 2 + 30 for the text, 2 for the borders.
        EXPECT_NE(dump.find("line 0,0 94/240"), std::string::npos) << "mode " << mode << "\n" << dump;
    }
}

// Counters that note what the box factory records.
class NotingCounters : public CssCounters {
public:
    int AddDirectives(MarkupElement* element, const CssDeclaration* declaration, bool is_reset) override {
        if (!declaration) return -1;
        const char16_t* name = element->GetTagName();
        noted += std::string(name, name + std::char_traits<char16_t>::length(name)) +
                 (is_reset ? " reset; " : " increment; ");
        return 0;
    }
    int EvaluateFunction(MarkupElement*, int, const char16_t*, GeneratedText&) override { return 0; }
    void RemoveElement(MarkupElement*) override {}

    std::string noted;
};

NotingCounters* GlobalNotingCounters = nullptr;
CssCounters* NotingLookup(LayoutDocument*) { return GlobalNotingCounters; }

TEST_F(FactoryLayoutTest, TheFactoryRecordsCounterResetsAndIncrements) {
    MarkupElement* root = Root();
    MarkupElement* list = Element(kTagOl, root, u"display:block;counter-reset:item 3");
    Item(list, u"counter-increment:item", u"one");
    Item(list, u"counter-reset:sub;counter-increment:item 2", u"two");
    NotingCounters counters;
    GlobalNotingCounters = &counters;
    SetCssCountersLookup(NotingLookup);
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document_ = &document;
    EXPECT_EQ(LayoutAt(root, 240).substr(0, 15), "DIV 0,0 240x40\n");
    SetCssCountersLookup(nullptr);
    GlobalNotingCounters = nullptr;
    document_ = nullptr;
    EXPECT_EQ(counters.noted, "OL reset; LI increment; LI reset; LI increment; ")
        << "resets before increments, elements only";
}

// In paged layout a page may break before and after each block unless its
// page-break properties avoid it; outside paged layout no block offers a
// break.
TEST_F(FactoryLayoutTest, InPagedLayoutBlocksOfferPageBreaksUnlessTheyAvoidThem) {
    auto breaks = [this](int pass_mode) {
        MarkupElement* root = Root();
        const char16_t* styles[] = {u"page-break-before:avoid", u"page-break-after:avoid", u"page-break-after:always",
                                    u""};
        std::vector<MarkupElement*> blocks;
        for (const char16_t* style : styles) {
            blocks.push_back(Element(kTagP, root, std::u16string(u"display:block;") + style));
            Text(blocks.back(), u"a");
        }
        pass_mode_ = pass_mode;
        std::string out = LayoutAt(root, 240).substr(0, 4) == "DIV " ? "" : "failed ";
        pass_mode_ = kPassNormal;
        for (MarkupElement* block : blocks) {
            BlockFace* face = static_cast<BlockBox*>(block->GetLayoutBox())->Face();
            out += std::string(face->BreakAllowedBefore() ? "+" : "-") + (face->BreakAllowedAfter() ? "+ " : "- ");
        }
        return out;
    };
    EXPECT_EQ(breaks(kPassPaged), "-+ +- ++ ++ ");
    EXPECT_EQ(breaks(kPassNormal), "-- -- -- -- ");
}

}  // namespace
}  // namespace velka
