/*
 * Applies style texts and hand-built declaration lists to elements and checks the packed hints
 * that come out and the change mask that is returned. A declaration ends up in a HintEntry with a
 * code, a packed value and flags, and several properties may share one entry; the tests find an
 * entry by its code and unpack its fields. Restyling replaces the element's earlier style, and its
 * answer tells how the new hints differ from the old ones. Elements with equal hints share one
 * array.
 */
#include <gtest/gtest.h>

#include <array>

#include "cascade_fixture.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/vocabulary/css_vocabulary.h"
#include "doctree/names/element_types.h"
#include "style/cascade/hint_change_mask.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/numeric_hints.h"
#include "style/cascade/style_hint_builder.h"

namespace velka {
namespace {

using MatchAndApplyStyleTest = CascadeFixture;

// Reads the display code out of the packed box value. The entry must exist, since the pointer is
// used without a check.
int DisplayCode(const HintEntry* box) { return BoxHintFields::Unpack(box->value).display; }

TEST_F(MatchAndApplyStyleTest, ElementWithoutStyleHasNoHints) {
    MarkupElement* p = Make(kTagP);
    EXPECT_EQ(Restyle(p, u"color: red"), kStyleChangeRepaint);
    EXPECT_EQ(p->HintCount(), 1);
    // Losing the colour hint is a repaint just as gaining it was. Once the last hint is gone the
    // element has no array at all, rather than an empty one.
    EXPECT_EQ(Restyle(p, u""), kStyleChangeRepaint);
    EXPECT_EQ(p->HintCount(), 0);
    EXPECT_EQ(p->HintEntries(), nullptr);
}

TEST_F(MatchAndApplyStyleTest, DisplayPacksItsSmallCode) {
    MarkupElement* div = Make(kTagDiv);
    Restyle(div, u"display: table");
    ASSERT_EQ(Codes(div), std::vector<int>{kHintBox});
    EXPECT_EQ(DisplayCode(Find(div, kHintBox)), 8);
    Restyle(div, u"display: inherit");
    EXPECT_EQ(DisplayCode(Find(div, kHintBox)), 19);
    // The new text declares float alone, so the earlier display is gone: 20 is the display code
    // for not declared, distinct from 19 for inherit, and 5 is the same for position.
    Restyle(div, u"float: left");
    BoxHintFields box = BoxHintFields::Unpack(Find(div, kHintBox)->value);
    EXPECT_EQ(box.display, 20);
    EXPECT_EQ(box.float_side, 1);
    EXPECT_EQ(box.position, 5);
    EXPECT_FALSE(Find(div, kHintBox)->flags & kBoxHintDecorationGiven);
}

TEST_F(MatchAndApplyStyleTest, MarginsPackAsQuadOrSplitPairs) {
    MarkupElement* div = Make(kTagDiv);
    Restyle(div, u"margin-top: 1px; margin-left: 2px");
    EXPECT_EQ(Codes(div), std::vector<int>{kHintMargins});
    // The number 3 would fit the quad, but the unit cm does not, as a quad has two bits for the
    // unit. One such side splits the whole group, so margin-top moves to a pair as well.
    Restyle(div, u"margin-top: 1px; margin-left: 3cm");
    EXPECT_EQ(Codes(div), (std::vector<int>{kHintMarginsLeftRight, kHintMarginsTopBottom}));
}

// Border sides as declarations: (colour property, colour or -1, style
// property, style keyword or 0) per side.
CssDeclarationList* BorderSides(std::initializer_list<std::array<int, 4>> sides) {
    CssDeclarationList* list = CssDeclarationList::CreateOrThrow();
    for (const auto& side : sides) {
        // Colour 0 is a real colour, so -1 marks a missing one, while a missing style is 0. What
        // is missing gets no declaration at all.
        if (side[1] >= 0) AddLongDecl(list, side[0], side[1], false);
        if (side[3]) AddKeywordDecl(list, side[2], side[3], false);
    }
    return list;
}

TEST_F(MatchAndApplyStyleTest, EqualBorderSidesGiveOneHint) {
    MarkupElement* div = Make(kTagDiv);
    SetDeclarations(div, BorderSides({{kCssPropertyBorderTopColor, 0xFF, kCssPropertyBorderTopStyle, kCssKeywordSolid},
                                      {kCssPropertyBorderLeftColor, 0xFF, kCssPropertyBorderLeftStyle, kCssKeywordSolid},
                                      {kCssPropertyBorderRightColor, 0xFF, kCssPropertyBorderRightStyle, kCssKeywordSolid},
                                      {kCssPropertyBorderBottomColor, 0xFF, kCssPropertyBorderBottomStyle,
                                       kCssKeywordSolid}}));
    // The last argument is false, so the old hints are not compared and the answer is of no use
    // here; the stored entries are what counts.
    MatchAndApplyStyle(div, &tree_, facts_, 2, 0, false);
    ASSERT_EQ(Codes(div), std::vector<int>{kHintBorderAll});
    // The low 24 bits hold the colour and the top byte the rest, with 5 as its upper digit for
    // solid. Below, 0x53 has a 3 beside it because the colour is missing, and 0xB0 has B where no
    // style was given.
    EXPECT_EQ(static_cast<std::uint32_t>(Find(div, kHintBorderAll)->value), 0x500000FFu);

    // These declarations take the place of the four equal sides. Top has a style without a colour
    // and bottom a colour without a style, so each gets its own entry; left and right are not
    // declared and get none.
    SetDeclarations(div, BorderSides({{kCssPropertyBorderTopColor, -1, kCssPropertyBorderTopStyle, kCssKeywordSolid},
                                      {kCssPropertyBorderBottomColor, 0xFF00, kCssPropertyBorderBottomStyle, 0}}));
    MatchAndApplyStyle(div, &tree_, facts_, 2, 0, false);
    ASSERT_EQ(Codes(div), (std::vector<int>{kHintBorderTop, kHintBorderBottom}));
    EXPECT_EQ(static_cast<std::uint32_t>(Find(div, kHintBorderTop)->value), 0x53000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(Find(div, kHintBorderBottom)->value), 0xB000FF00u);
}

TEST_F(MatchAndApplyStyleTest, FontSizeKeepsHundredths) {
    MarkupElement* span = Make(kTagSpan);
    Restyle(span, u"font-size: 12.5px; font-weight: bold; font-style: italic");
    const HintEntry* font = Find(span, kHintFont);
    ASSERT_NE(font, nullptr);
    FontHintFields fields = FontHintFields::Unpack(font->value);
    EXPECT_EQ(fields.size, 12);
    EXPECT_EQ(fields.unit_index, 2);
    // 12.5 is split: 12 goes into the size field and the 50 hundredths into the flags above bit 0.
    // A reader that skips the flags would see 12px.
    EXPECT_EQ(font->flags >> 1, 50);
    EXPECT_EQ(fields.weight, 7);
    EXPECT_EQ(fields.style, 2);
    EXPECT_EQ(fields.family, FontHintFields::kFamilyNotGiven);
    Restyle(span, u"font-size: 150%");
    // The entry is looked up again because the old pointer belongs to the hints from before this
    // restyle.
    font = Find(span, kHintFont);
    EXPECT_EQ(FontHintFields::Unpack(font->value).size, 150);
    // Bit 0 marks the percentage; the bits above it are 0 because 150 has no hundredths.
    EXPECT_EQ(font->flags, 1);
}

TEST_F(MatchAndApplyStyleTest, EqualElementsShareOneArray) {
    MarkupElement* first = Make(kTagP);
    MarkupElement* second = Make(kTagP);
    Restyle(first, u"color: #123456; margin-top: 4px");
    // The same declarations in reverse order lead to the same array, so the order in the text does
    // not reach the stored hints. The test compares pointers, not contents.
    Restyle(second, u"margin-top: 4px; color: #123456");
    ASSERT_NE(first->HintEntries(), nullptr);
    EXPECT_EQ(first->HintEntries(), second->HintEntries());
    // A small difference in colour ends the sharing. A shared array must not be changed in place
    // for one element, or the other would change with it.
    Restyle(second, u"color: #123457; margin-top: 4px");
    EXPECT_NE(first->HintEntries(), second->HintEntries());
}

TEST_F(MatchAndApplyStyleTest, LaterDeclarationWinsAndImportantBeatsIt) {
    MarkupElement* p = Make(kTagP);
    Restyle(p, u"color: #000001; color: #000002");
    // The value holds blue, green and red from the top byte down: #000002 has blue 2 and is stored
    // as 0x020000.
    EXPECT_EQ(Find(p, kHintColor)->value, 0x020000);
    // The important declaration stands first and would lose by order, so blue 1 shows that
    // importance is weighed before order.
    Restyle(p, u"color: #000001 !important; color: #000002");
    EXPECT_EQ(Find(p, kHintColor)->value, 0x010000);
}

TEST_F(MatchAndApplyStyleTest, CursorMarksTheElement) {
    MarkupElement* a = Make(kTagA);
    Restyle(a, u"cursor: pointer");
    // The cursor code sits above bit 0 of the entry's flags: 3 for pointer gives 6. The element
    // gets a flag of its own beside the hint.
    EXPECT_EQ(Find(a, kHintCursor)->flags, 3 << 1);
    EXPECT_TRUE(a->Flags() & kElementHasCursorFlag);
}

TEST_F(MatchAndApplyStyleTest, FirstLinePassSticksToTheElement) {
    MarkupElement* p = Make(kTagP);
    // No style is set, yet the pass leaves its mark on the element: the fifth argument decides it,
    // and the first-letter mark stays clear.
    MatchAndApplyStyle(p, &tree_, facts_, 2, kPassFirstLine, false);
    EXPECT_TRUE(p->Flags() & kElementFirstLineMark);
    EXPECT_FALSE(p->Flags() & kElementFirstLetterMark);
}

// A pair of style texts and the mask expected when the second replaces the first. The mask joins
// the bits 1, 2 and 4, where 1 is a repaint: 5 is 4 and 1, and 7 is all three.
struct ChangeCase {
    const char16_t* before;
    const char16_t* after;
    int mask;
};

// The answer depends on what was declared before, not just on the property. text-align gives 1
// when left becomes center, but 5 when nothing was declared before. white-space: pre gives 2 after
// normal, 7 from nothing, and 3 when position: static comes with it. Removing counts as well:
// dropping margin-top gives 3.
TEST_F(MatchAndApplyStyleTest, ChangeMaskOfDeclarationPairs) {
    const ChangeCase cases[] = {
        {u"color: #ff0000", u"color: #0000ff", 1},
        {u"color: #ff0000", u"color: #ff0000", 0},
        {u"", u"color: #ff0000", 1},
        {u"display: block", u"display: inline", 4},
        {u"text-align: left", u"text-align: center", 1},
        {u"white-space: normal", u"white-space: pre", 2},
        {u"", u"position: static; white-space: pre", 3},
        {u"", u"white-space: pre", 7},
        {u"", u"font-weight: bold", 2},
        {u"font-weight: bold", u"font-weight: normal", 3},
        {u"", u"text-transform: uppercase", 3},
        {u"", u"empty-cells: hide", 1},
        {u"", u"caption-side: bottom", 5},
        {u"caption-side: top", u"caption-side: bottom", 4},
        {u"list-style-type: disc", u"list-style-type: square", 1},
        {u"", u"z-index: 3", 4},
        {u"", u"line-height: 2", 6},
        {u"width: 10px", u"width: 20px", 3},
        {u"margin-top: 1px", u"", 3},
        {u"page-break-before: always", u"", 7},
        {u"cursor: pointer", u"cursor: text", 0},
        {u"border-top-color: #ff0000", u"border-top-color: #0000ff", 1},
        {u"visibility: hidden", u"visibility: visible", 4},
        {u"float: none", u"float: left", 4},
        {u"clear: none", u"clear: both", 4},
        {u"overflow: visible", u"overflow: hidden", 2},
        {u"box-sizing: content-box", u"box-sizing: border-box", 2},
        {u"position: static", u"position: absolute", 4},
        {u"text-decoration: none", u"text-decoration: underline", 1},
        {u"", u"position: absolute", 5},
        {u"", u"text-align: center", 5},
        {u"", u"position: static", 1},
        {u"", u"position: static; float: left", 5},
        {u"left: 1px", u"left: 2px", 3},
        {u"", u"top: 1px; bottom: 2px", 3},
        {u"padding-left: 1px", u"padding-left: 2px", 3},
        {u"border-left-width: 1px", u"border-left-width: 2px", 3},
        {u"border: 1px solid #ff0000", u"border: 1px solid #0000ff", 1},
        {u"", u"border: 1px solid #ff0000", 3},
        {u"", u"outline-width: 2px", 1},
        {u"outline-color: #ff0000", u"outline-color: #00ff00", 1},
        {u"", u"border-spacing: 2px", 3},
        {u"text-indent: 1px", u"text-indent: 5px", 3},
        {u"", u"min-width: 5px", 3},
        {u"max-height: 5px", u"max-height: 6px", 3},
        {u"", u"list-style-image: none", 1},
        {u"word-spacing: 1px", u"word-spacing: 2px", 3},
        {u"table-layout: auto", u"table-layout: fixed", 4},
        {u"border-collapse: collapse", u"border-collapse: separate", 4},
        {u"list-style-position: inside", u"list-style-position: outside", 4},
        {u"text-transform: none", u"text-transform: uppercase", 2},
        {u"empty-cells: show", u"empty-cells: hide", 1},
        {u"", u"list-style-position: inside", 5},
        {u"", u"list-style-type: square; empty-cells: hide", 1},
        {u"", u"background-image: none", 1},
        {u"background-position: 0 0", u"background-position: 5px 0", 1},
        {u"background-color: #ff0000", u"background-color: #00ff00", 1},
        {u"", u"clip: rect(1px, 2px, 3px, 4px)", 7},
        {u"", u"content: 'x'", 7},
        {u"", u"counter-reset: a", 7},
        {u"", u"counter-increment: a", 7},
        {u"", u"quotes: '<' '>'", 3},
        {u"", u"font-size: 20px", 2},
        {u"font-size: 20px", u"font-size: 21px", 3},
        {u"", u"font-family: inherit", 2},
        {u"", u"wap-marquee-style: slide", 0},
    };
    for (const ChangeCase& change : cases) {
        // A new element for each pair keeps the hints of the previous pair out of the comparison.
        MarkupElement* div = Make(kTagDiv);
        // This call sets the starting point and its answer is dropped; the second call is compared
        // with it.
        Restyle(div, change.before);
        // The failure message narrows both texts character by character, which works because the
        // texts in the table are plain ASCII.
        std::u16string after = change.after;
        EXPECT_EQ(Restyle(div, after), change.mask)
            << std::string(after.begin(), after.end()) << " after "
            << std::string(change.before, change.before + std::char_traits<char16_t>::length(change.before));
    }
}

TEST_F(MatchAndApplyStyleTest, WithoutCompareTheAnswerIsZero) {
    MarkupElement* div = Make(kTagDiv);
    SetStyle(div, u"display: none");
    // The hint is stored all the same, as the count below shows, so a 0 from a call without
    // comparison does not mean that the style is unchanged.
    EXPECT_EQ(MatchAndApplyStyle(div, &tree_, facts_, 2, 0, false), 0);
    EXPECT_EQ(div->HintCount(), 1);
}

}  // namespace
}  // namespace velka
