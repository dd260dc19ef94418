/*
 * Runs style text and HTML attributes through the cascade and checks the fields of the resulting
 * records. A typical test sets up the root, adds a small tree and compares what Compute answers
 * for one element; the ancestors are computed on the way, so inherited values come from real
 * records. Expected numbers follow from the fixture's root font of 13 and from the formulas of
 * SizeTable and ScaledMetrics. Colours in the records hold red in the lowest byte, so they read
 * reversed against the CSS text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computed_fixture.h"
#include "css_dump.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"
#include "platform/graphics/color_value.h"
#include "platform/system/system_info.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_font_queries.h"
#include "style/computed/compute_element_properties.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

using ComputedPropertiesTest = ComputedFixture;

// Colour and font weight pass from the body to the span, while margin, padding and display start
// afresh there.
TEST_F(ComputedPropertiesTest, InheritedAndOwnFields) {
    SetUpRoot();
    MarkupElement* body = Add(kTagBody, nullptr, u"color: #102030; margin-top: 7px; font-weight: bold");
    MarkupElement* span = Add(kTagSpan, body);
    CascadedProps b = Compute(body);
    // The CSS text #102030 has red 0x10, which ends up in the low byte: 0x302010.
    EXPECT_EQ(b.color, 0x302010);
    EXPECT_EQ(b.margin_top, 7);
    EXPECT_EQ(b.display, kCssKeywordBlock);
    // The style text gives no padding; 8 is what a BODY gets by default.
    EXPECT_EQ(b.padding_left, 8);
    EXPECT_EQ(b.padding_top, 8);
    CascadedProps s = Compute(span);
    EXPECT_EQ(s.color, 0x302010);
    EXPECT_EQ(s.font_weight, 7);
    EXPECT_EQ(s.margin_top, 0);
    EXPECT_EQ(s.display, kCssKeywordInline);
    EXPECT_EQ(s.padding_left, 0);
}

// An em in font-size refers to the parent's size, so 20 × 1.5 = 30 and 30 × 0.5 = 15. In other
// properties it refers to the element's own size, so a margin of 2em is 2 × 15 = 30.
TEST_F(ComputedPropertiesTest, EmSizesThroughThreeLevels) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr, u"font-size: 20px");
    MarkupElement* p = Add(kTagSpan, div, u"font-size: 1.5em");
    MarkupElement* em = Add(kTagSpan, p, u"font-size: 0.5em; margin-left: 2em; text-indent: 1ex");
    CascadedProps d = Compute(div);
    EXPECT_EQ(d.font_size, 20);
    EXPECT_TRUE(d.specified_flags & kSpecifiedAbsoluteFontSize);
    EXPECT_EQ(Compute(p).font_size, 30);
    CascadedProps e = Compute(em);
    EXPECT_EQ(e.font_size, 15);
    EXPECT_EQ(e.margin_left, 30);
    // One ex comes to half of the size 15, with the fraction dropped.
    EXPECT_EQ(e.text_indent, 7);
    EXPECT_TRUE(e.specified_flags & kSpecifiedRelativeFontSize);
    EXPECT_TRUE(e.specified_flags & kSpecifiedMarginLeft);
}

TEST_F(ComputedPropertiesTest, LengthsAndPercentages) {
    SetUpRoot();
    // The outer width is the base of the percentages that are resolved at once: 10% of 300 is 30.
    MarkupElement* outer = Add(kTagDiv, nullptr, u"width: 300px");
    struct Case {
        const char16_t* style;
        // The fields differ in width and type, so each reader widens its field to 64 bits and one
        // comparison serves the whole table.
        std::int64_t (*read)(const CascadedProps&);
        std::int64_t expected;
    };
    // Several fields keep an encoded value. Width holds a percentage as a negative number, so 50%
    // is -50, and inherit is -100. Line height holds a factor as negative thousandths, 1.5 as
    // -1500, and a length as positive thousandths of a pixel, 20px as 20000. Word spacing counts
    // 256ths of a pixel, so 2px is 512. Absolute units use 96 pixels to the inch: 22.5pt × 96 / 72
    // = 30 and 40.5pc × 16 = 648. The vertical-align readers add keyword × 1000 to the offset, so
    // a stray keyword would spoil the expected number.
    const Case cases[] = {
        {u"width: 50%", [](const CascadedProps& r) -> std::int64_t { return r.width; }, -50},
        {u"width: inherit", [](const CascadedProps& r) -> std::int64_t { return r.width; }, -100},
        {u"width: auto", [](const CascadedProps& r) -> std::int64_t { return r.width; }, CascadedProps::kAuto16},
        {u"min-width: 10%", [](const CascadedProps& r) -> std::int64_t { return r.min_width; }, 30},
        {u"max-width: none", [](const CascadedProps& r) -> std::int64_t { return r.max_width; }, 0x7fff},
        {u"line-height: 1.5", [](const CascadedProps& r) -> std::int64_t { return r.line_height; }, -1500},
        {u"line-height: normal", [](const CascadedProps& r) -> std::int64_t { return r.line_height; }, 0x7fffffff},
        {u"line-height: 20px", [](const CascadedProps& r) -> std::int64_t { return r.line_height; }, 20000},
        // Fractions too fine for the hundredths a line height and a vertical
        // offset keep: an absolute length moves to a unit where it is whole,
        // another keeps its whole part (they were cut to 20.47 units).
        {u"line-height: 25.4mm", [](const CascadedProps& r) -> std::int64_t { return r.line_height; }, 96000},
        {u"line-height: 30.5px", [](const CascadedProps& r) -> std::int64_t { return r.line_height; }, 30000},
        {u"vertical-align: 25.4mm",
         [](const CascadedProps& r) -> std::int64_t { return r.vertical_align * 1000 + r.vertical_align_offset; },
         96},
        {u"margin-left: 10%", [](const CascadedProps& r) -> std::int64_t { return r.margin_left; }, 30},
        {u"margin-left: auto",
         [](const CascadedProps& r) -> std::int64_t { return r.specified_flags & kSpecifiedMarginLeftAuto; },
         kSpecifiedMarginLeftAuto},
        {u"padding-left: 1in", [](const CascadedProps& r) -> std::int64_t { return r.padding_left; }, 96},
        // Absolute lengths with fractions beyond what a margin, padding or
        // border entry keeps in hundredths of their unit.
        {u"padding-left: 25.4mm", [](const CascadedProps& r) -> std::int64_t { return r.padding_left; }, 96},
        {u"border-left: 25.4mm solid", [](const CascadedProps& r) -> std::int64_t { return r.border.left.width; },
         96},
        {u"margin-left: -50.8mm", [](const CascadedProps& r) -> std::int64_t { return r.margin_left; }, -192},
        {u"margin-left: 22.5pt", [](const CascadedProps& r) -> std::int64_t { return r.margin_left; }, 30},
        {u"margin-left: 40.5pc", [](const CascadedProps& r) -> std::int64_t { return r.margin_left; }, 648},
        {u"padding-left: 33.33cm", [](const CascadedProps& r) -> std::int64_t { return r.padding_left; }, 1260},
        // A length too large for any unit stays limited to 2047mm.
        {u"margin-left: 100000000000000000000000000000000000000mm",
         [](const CascadedProps& r) -> std::int64_t { return r.margin_left; }, 7737},
        {u"left: 12pt", [](const CascadedProps& r) -> std::int64_t { return r.left; }, 16},
        {u"top: auto", [](const CascadedProps& r) -> std::int64_t { return r.top; }, CascadedProps::kAuto32},
        {u"z-index: 5", [](const CascadedProps& r) -> std::int64_t { return r.z_index; }, 5},
        {u"word-spacing: 2px", [](const CascadedProps& r) -> std::int64_t { return r.word_spacing; }, 512},
        {u"letter-spacing: normal", [](const CascadedProps& r) -> std::int64_t { return r.letter_spacing; }, 0},
        {u"vertical-align: super", [](const CascadedProps& r) -> std::int64_t { return r.vertical_align; },
         kCssKeywordSuper},
        {u"vertical-align: 4px",
         [](const CascadedProps& r) -> std::int64_t { return r.vertical_align * 1000 + r.vertical_align_offset; }, 4},
        {u"text-transform: uppercase", [](const CascadedProps& r) -> std::int64_t { return r.text_transform; }, 2},
        {u"caption-side: bottom", [](const CascadedProps& r) -> std::int64_t { return r.caption_side; },
         kCssKeywordBottom},
        {u"list-style-type: square", [](const CascadedProps& r) -> std::int64_t { return r.list_style_type; },
         kCssKeywordSquare},
        {u"background-color: #010203", [](const CascadedProps& r) -> std::int64_t { return r.background.color; },
         0x030201},
        {u"background-color: transparent",
         [](const CascadedProps& r) -> std::int64_t { return r.background.color; }, -1},
        {u"white-space: pre", [](const CascadedProps& r) -> std::int64_t { return r.white_space; }, kCssKeywordPre},
        {u"cursor: help", [](const CascadedProps& r) -> std::int64_t { return r.cursor; }, 15},
        {u"font-style: oblique", [](const CascadedProps& r) -> std::int64_t { return r.font_style; }, 2},
        {u"font-weight: bolder", [](const CascadedProps& r) -> std::int64_t { return r.font_weight; }, 7},
        {u"font-size: larger", [](const CascadedProps& r) -> std::int64_t { return r.font_size; }, 15},
        {u"font-size: x-large", [](const CascadedProps& r) -> std::int64_t { return r.font_size; }, 32},
        {u"font-size: 12.5px", [](const CascadedProps& r) -> std::int64_t { return r.font_size; }, 12},
    };
    for (const Case& c : cases) {
        // A new sibling for each case keeps the declarations of one case from reaching the next.
        MarkupElement* inner = Add(kTagDiv, outer, c.style);
        std::u16string style = c.style;
        // The style text is added to the message, since the line number is the same for all cases.
        EXPECT_EQ(c.read(Compute(inner)), c.expected) << std::string(style.begin(), style.end());
    }
}

// Absolute position and float both force a block-level display: inline becomes block and
// inline-table becomes table.
TEST_F(ComputedPropertiesTest, PositionedInlineBecomesBlock) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr);
    CascadedProps span = Compute(Add(kTagSpan, div, u"position: absolute; margin-top: 3px"));
    EXPECT_EQ(span.display, kCssKeywordBlock);
    // The flag remembers that the element was inline before the change.
    EXPECT_TRUE(span.specified_flags & kSpecifiedWasInline);
    EXPECT_EQ(span.margin_top, 3);
    CascadedProps floated = Compute(Add(kTagSpan, div, u"float: right; display: inline-table"));
    EXPECT_EQ(floated.display, kCssKeywordTable);
    EXPECT_EQ(Compute(Add(kTagSpan, div, u"display: table-caption")).display, kCssKeywordBlock);
    // An inline element does not keep hidden overflow; the same declaration on a DIV takes effect.
    EXPECT_EQ(Compute(Add(kTagSpan, div, u"overflow: hidden")).overflow, kCssKeywordVisible);
    EXPECT_EQ(Compute(Add(kTagDiv, div, u"overflow: hidden")).overflow, kCssKeywordHidden);
}

// Once an element's record has content, its real children are not displayed.
TEST_F(ComputedPropertiesTest, ChildOfGeneratedContentIsHidden) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr);
    // The list is built with the factories instead of from text. SetDeclarations then records it
    // in the fixture, so the test must not release it itself.
    CssDeclarationList* list = CssDeclarationList::CreateOrThrow();
    CssGenContentItem item;
    item.type = CssGenContentItem::kString;
    // Static storage outlasts the test body, while the list is released later, in TearDown.
    static char16_t text[] = u"x";
    item.text = text;
    AddGenContentDecl(list, kCssPropertyContent, &item, 1, false);
    SetDeclarations(div, list);
    MarkupElement* child = Add(kTagSpan, div);
    CascadedProps d = Compute(div);
    EXPECT_NE(d.content, nullptr);
    // The span has no style of its own; none comes from the parent's content.
    EXPECT_EQ(Compute(child).display, kCssKeywordNone);
}

// A width without a style counts for nothing: the top side asks for 5 and gets 0, while the dashed
// left side keeps its 5.
TEST_F(ComputedPropertiesTest, BorderSidesWithoutStyleLoseTheirWidth) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr, u"color: #0000ff");
    CssDeclarationList* list = CssDeclarationList::CreateOrThrow();
    AddNumberDecl(list, kCssPropertyBorderTopWidth, 5, kCssUnitPx, false);
    AddNumberDecl(list, kCssPropertyBorderLeftWidth, 5, kCssUnitPx, false);
    AddKeywordDecl(list, kCssPropertyBorderLeftStyle, kCssKeywordDashed, false);
    MarkupElement* inner = Add(kTagDiv, div);
    SetDeclarations(inner, list);
    CascadedProps r = Compute(inner);
    EXPECT_EQ(r.border.top.width, 0);
    EXPECT_EQ(r.border.left.width, 5);
    EXPECT_EQ(r.border.left.style, kCssKeywordDashed);
    // No border colour was given, so the side takes the text colour inherited from the outer DIV,
    // #0000ff stored as 0xff0000.
    EXPECT_EQ(r.border.left.color, 0xff0000);
}

// The percentage is taken of the line height, here 10 + 3 = 13, and half of that without the
// fraction is 6.
TEST_F(ComputedPropertiesTest, VerticalAlignPercentOfTheLineHeight) {
    SetUpRoot();
    MarkupElement* span = Add(kTagSpan, Add(kTagDiv, nullptr), u"vertical-align: 50%");
    CascadedProps r = Compute(span);
    EXPECT_EQ(r.font_ascent, 10);
    EXPECT_EQ(r.font_descent, 3);
    // Zero means that no keyword applies and that the offset carries the alignment.
    EXPECT_EQ(r.vertical_align, 0);
    EXPECT_EQ(r.vertical_align_offset, 6);
}

TEST_F(ComputedPropertiesTest, PreShrinksItsFont) {
    SetUpRoot();
    // The size 32 is in SizeTable's list, and PRE gets the next smaller entry, 24.
    root_.font_size = 32;
    EXPECT_EQ(Compute(Add(kTagPre, Add(kTagDiv, nullptr))).font_size, 24);
    // The size 20 is not in the list, and the result is 20 - 3 = 17, the step that StepFontSize
    // takes. Compute passes root_ anew on each call, so the change applies from here on.
    root_.font_size = 20;
    CascadedProps pre = Compute(Add(kTagPre, Add(kTagDiv, nullptr)));
    EXPECT_EQ(pre.font_size, 17);
    EXPECT_EQ(pre.white_space, kCssKeywordPre);
    // The face number 5 is SizeTable's default look for PRE.
    EXPECT_EQ(pre.font_number, 5);
    // A size given on an ancestor keeps the PRE's size.
    EXPECT_EQ(Compute(Add(kTagPre, Add(kTagDiv, nullptr, u"font-size: 32px"))).font_size, 32);
}

// Heading sizes follow the body's font instead of the fixed table: H1 is 32 × 12 / 16 = 24 and H4
// is 16 × 12 / 16 = 12.
TEST_F(ComputedPropertiesTest, HeadingsScaleFromTheBodyFont) {
    SetUpRoot();
    MarkupElement* body = Add(kTagBody, nullptr, u"font-size: 12px");
    // Called for its side effect: computing the body stores its size in facts_, and the headings
    // are scaled from there.
    Compute(body);
    EXPECT_EQ(facts_.base_font_size, 12);
    CascadedProps h1 = Compute(Add(kTagH1, body));
    EXPECT_EQ(h1.font_size, 24);
    EXPECT_EQ(h1.margin_top, 16);
    EXPECT_EQ(h1.margin_bottom, 16);
    // Weight 7 comes from the default look that SizeTable gives the headings.
    EXPECT_EQ(h1.font_weight, 7);
    EXPECT_EQ(h1.display, kCssKeywordBlock);
    CascadedProps h4 = Compute(Add(kTagH4, body));
    EXPECT_EQ(h4.font_size, 12);
    // The style text overrides just the top margin; the bottom one keeps SizeTable's default of
    // 12.
    CascadedProps p = Compute(Add(kTagP, body, u"margin-top: 2px"));
    EXPECT_EQ(p.margin_top, 2);
    EXPECT_EQ(p.margin_bottom, 12);
}

// Each shorthand has to be split into its single properties before the record can show them.
TEST_F(ComputedPropertiesTest, ShorthandsReachTheComputedValues) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr, u"color: #0000ff");
    // Two margin values mean top and bottom, then right and left. Three padding values mean top,
    // both sides, bottom, so the left padding is 4.
    CascadedProps boxed = Compute(Add(kTagDiv, div, u"border: 2px solid #ff0000; margin: 1px 2px; padding: 3px 4px 5px"));
    EXPECT_EQ(boxed.border.left.width, 2);
    EXPECT_EQ(boxed.border.bottom.style, kCssKeywordSolid);
    EXPECT_EQ(boxed.border.top.color, 0x0000ff);
    EXPECT_EQ(boxed.margin_top, 1);
    EXPECT_EQ(boxed.margin_right, 2);
    EXPECT_EQ(boxed.padding_bottom, 5);
    EXPECT_EQ(boxed.padding_left, 4);
    // The parts left out fall back to defaults: the border gets width 3 and the element's text
    // colour. The word thick comes to 6.
    CascadedProps plain = Compute(Add(kTagDiv, div, u"border: dashed; outline: thick dotted"));
    EXPECT_EQ(plain.border.right.width, 3);
    EXPECT_EQ(plain.border.right.color, 0xff0000);
    EXPECT_EQ(plain.outline_width, 6);
    EXPECT_EQ(plain.outline_style, kCssKeywordDotted);
    CascadedProps font = Compute(Add(kTagSpan, div, u"font: italic bold 20px/30px serif"));
    EXPECT_EQ(font.font_size, 20);
    EXPECT_EQ(font.font_weight, 7);
    // Italic is stored as 2, the same value that oblique gives.
    EXPECT_EQ(font.font_style, 2);
    // The part after the slash is the line height, in thousandths of a pixel.
    EXPECT_EQ(font.line_height, 30000);
    CascadedProps back = Compute(Add(kTagDiv, div, u"background: #00ff00 right bottom no-repeat"));
    EXPECT_EQ(back.background.color, 0x00ff00);
    EXPECT_EQ(back.background.repeat, kCssKeywordNoRepeat);
    // The word right is kept as 100 percent, which is why the flag below has to be set too.
    EXPECT_EQ(back.background.horizontal_position, 100);
    EXPECT_TRUE(back.background.horizontal_is_percentage);
    CascadedProps list = Compute(Add(kTagLi, div, u"list-style: square inside"));
    EXPECT_EQ(list.list_style_type, kCssKeywordSquare);
    EXPECT_EQ(list.list_style_position, kCssKeywordInside);
}

TEST_F(ComputedPropertiesTest, TextDecorationsKeepTheirKinds) {
    // Computed decoration bits: 1 underline, 2 line-through, 4 overline,
    // 8 blink, as the painting draws them.
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr, u"");
    // Several words in one declaration add their bits: overline and blink give 4 + 8 = 12, and
    // underline, line-through and blink give 1 + 2 + 8 = 11.
    const struct {
        const char16_t* style;
        int bits;
    } cases[] = {
        {u"text-decoration: underline", 1},
        {u"text-decoration: line-through", 2},
        {u"text-decoration: overline", 4},
        {u"text-decoration: blink", 8},
        {u"text-decoration: overline blink", 12},
        {u"text-decoration: underline line-through blink", 11},
        {u"text-decoration: line-through overline", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compute(Add(kTagSpan, div, c.style)).text_decoration, c.bits) << Narrow(c.style);
}

// A transparent colour must stay distinct from a missing one. The first is kept as kNoColor, while
// the second is replaced by the element's text colour.
TEST_F(ComputedPropertiesTest, TransparentBordersAndOutlinesKeepTheirWidthAndDrawNothing) {
    SetUpRoot();
    MarkupElement* div = Add(kTagDiv, nullptr, u"color: #0000ff");
    CascadedProps all = Compute(Add(kTagDiv, div, u"border: 6px solid transparent; outline: 2px solid transparent"));
    // Width and style must survive, since a transparent border still takes up its room.
    for (const BorderSide* side : all.border.Sides()) {
        EXPECT_EQ(side->color, kNoColor) << "not the element's colour";
        EXPECT_EQ(side->width, 6);
        EXPECT_EQ(side->style, kCssKeywordSolid);
    }
    EXPECT_EQ(all.outline_color, kNoColor);
    // The first of the two colours goes to top and bottom, the second to left and right. The later
    // declaration replaces the green of the shorthand.
    CascadedProps some = Compute(Add(kTagDiv, div, u"border: 4px solid #00ff00; border-color: transparent #ff0000"));
    EXPECT_EQ(some.border.top.color, kNoColor);
    EXPECT_EQ(some.border.bottom.color, kNoColor);
    EXPECT_EQ(some.border.left.color, 0x0000ff);
    // Only the left side is made transparent; the others have no colour and take the inherited
    // blue.
    CascadedProps side = Compute(Add(kTagDiv, div, u"border: 4px solid; border-left-color: transparent"));
    EXPECT_EQ(side.border.left.color, kNoColor);
    EXPECT_EQ(side.border.right.color, 0xff0000) << "a side without colour takes the element's";
}

// System colours answer distinct values for the style codes and for the
// widget kinds.
class MarkedSystemColors : public SystemInfo {
public:
    // The third byte tells which query was asked, 1 here and 2 for GetUIColor, and the low part
    // tells for which code.
    std::uint32_t GetSystemColor(int kind) override { return 0x010000u + static_cast<std::uint32_t>(kind); }
    // Codes are counted from 4112, so an expected 0x020000 + 39 means that code 4151 was asked
    // for.
    std::uint32_t GetUIColor(int code) override { return 0x020000u + static_cast<std::uint32_t>(code - 4112); }
};

// Named and system colours stay colour words in the record and give their
// RGB when resolved; border colours are resolved when the hints are made.
TEST_F(ComputedPropertiesTest, NamedAndSystemColoursResolveToTheirRgb) {
    MarkedSystemColors system;
    // The global points at a local object, so it has to be cleared again before the test returns.
    GlobalSystemInfo = &system;
    SetUpRoot();
    struct Row {
        const char16_t* style;
        // A member pointer selects the field to read. Null stands for the background colour, which
        // lies inside a nested structure that this pointer type cannot reach.
        std::int32_t CascadedProps::*field;
        std::int32_t rgb;
    };
    const Row rows[] = {
        {u"color: WindowText", &CascadedProps::color, 0x020000 + 39},
        {u"color: navy", &CascadedProps::color, 0x800000},
        {u"color: #123", &CascadedProps::color, 0x332211},
        {u"background-color: Window", nullptr, 0x020000 + 37},
        {u"background: ButtonFace", nullptr, 0x020000 + 4},
        {u"background: teal", nullptr, 0x808000},
    };
    for (const Row& row : rows) {
        std::u16string style = row.style;
        SCOPED_TRACE(std::string(style.begin(), style.end()));
        // With a null parent the element goes directly below the document root, so no other style
        // is involved.
        CascadedProps r = Compute(Add(kTagDiv, nullptr, style));
        // The short form #123 doubles each digit to #112233 and is stored as 0x332211; navy,
        // #000080, is stored as 0x800000.
        EXPECT_EQ(ResolveColor(row.field ? r.*row.field : r.background.color), row.rgb);
    }
    CascadedProps framed = Compute(Add(kTagDiv, nullptr, u"border: 1px solid ThreeDShadow; outline: 1px solid Menu"));
    // Compared without ResolveColor, because the border already holds its RGB, whereas the outline
    // still holds a colour word.
    EXPECT_EQ(framed.border.left.color, 0x020000 + 36);
    EXPECT_EQ(ResolveColor(framed.outline_color), 0x020000 + 23);
    // A value with kSystemColorBit goes to GetSystemColor, as the third byte of 1 shows.
    EXPECT_EQ(ResolveColor(kSystemColorBit | 5), 0x010005) << "widget kinds keep their own query";
    GlobalSystemInfo = nullptr;
}

// HTML attributes act as style hints that a STYLE text can override. The attributes are set as
// plain numbers, so colours here are already in the record's byte order and come out unchanged.
TEST_F(ComputedPropertiesTest, PresentationalAttributes) {
    SetUpRoot();
    // LEFTMARGIN sets the body's left padding; the top padding keeps its default of 8.
    MarkupElement* body = Add(kTagBody, nullptr, u"", {{kAttrLeftmargin, 4}, {kAttrText, 0x112233}});
    CascadedProps b = Compute(body);
    EXPECT_EQ(b.padding_left, 4);
    EXPECT_EQ(b.padding_top, 8);
    EXPECT_EQ(b.color, 0x112233);

    // BORDER and CELLPADDING stand on the table but also reach its cells: the table's border is
    // outset, the cell's is inset with width 1, and the cell's padding is 3.
    MarkupElement* bordered = Add(kTagTable, body, u"", {{kAttrBorder, 1}, {kAttrCellpadding, 3}});
    // The inner calls run first, so the tree grows as table, TBODY, TR, TD, and Compute later
    // passes through all of them.
    MarkupElement* cell = Add(kTagTd, Add(kTagTr, Add(kTagTbody, bordered)));
    CascadedProps table = Compute(bordered);
    EXPECT_EQ(table.display, kCssKeywordTable);
    EXPECT_EQ(table.border.top.style, kCssKeywordOutset);
    EXPECT_EQ(table.border.top.width, 1);
    EXPECT_EQ(table.border_spacing_x, 2);
    CascadedProps td = Compute(cell);
    EXPECT_EQ(td.display, kCssKeywordTableCell);
    EXPECT_EQ(td.border.left.style, kCssKeywordInset);
    EXPECT_EQ(td.border.left.width, 1);
    EXPECT_EQ(td.border.left.color, 0xC8C8C8);
    EXPECT_EQ(td.padding_left, 3);
    EXPECT_EQ(td.vertical_align, kCssKeywordMiddle);

    // A border of 0 must switch off the cell's border as well. Here the row stands directly below
    // the table, without a TBODY.
    MarkupElement* plain = Add(kTagTable, body, u"", {{kAttrBorder, 0}});
    EXPECT_EQ(Compute(Add(kTagTd, Add(kTagTr, plain))).border.left.width, 0);

    // RULES with rows makes the borders collapse. The table's own border becomes hidden, and the
    // lines come from the rows, solid and 1 wide.
    MarkupElement* ruled = Add(kTagTable, body, u"", {{kAttrRules, kKeywordRows}});
    CascadedProps r = Compute(ruled);
    EXPECT_EQ(r.border_collapse, kCssKeywordCollapse);
    EXPECT_EQ(r.border.top.style, kCssKeywordHidden);
    CascadedProps row = Compute(Add(kTagTr, ruled));
    EXPECT_EQ(row.border.top.style, kCssKeywordSolid);
    EXPECT_EQ(row.border.top.width, 1);

    // Left alignment makes the image float, and the float in turn changes its display to block.
    // HSPACE becomes the side margin.
    CascadedProps left = Compute(Add(kTagImg, body, u"", {{kAttrAlign, kCssKeywordLeft}, {kAttrHspace, 5}}));
    EXPECT_EQ(left.float_side, kCssKeywordLeft);
    EXPECT_EQ(left.display, kCssKeywordBlock);
    EXPECT_EQ(left.margin_left, 5);
    // Middle is a vertical alignment, so the same attribute must not cause a float here.
    CascadedProps middle = Compute(Add(kTagImg, body, u"", {{kAttrAlign, kCssKeywordMiddle}}));
    EXPECT_EQ(middle.vertical_align, kCssKeywordMiddle);
    EXPECT_EQ(middle.float_side, kCssKeywordNone);

    // CENTER centres the text and also marks the left margin of the block inside it as auto.
    CascadedProps center = Compute(Add(kTagP, Add(kTagCenter, body)));
    EXPECT_EQ(center.text_align, kCssKeywordCenter);
    EXPECT_TRUE(center.specified_flags & kSpecifiedMarginLeftAuto);
    // SIZE is an index into SizeTable, where entry 5 is 24.
    CascadedProps font = Compute(Add(kTagFont, body, u"", {{kAttrSize, 5}, {kAttrColor, 0xFF}}));
    EXPECT_EQ(font.font_size, 24);
    EXPECT_EQ(font.color, 0xFF);
    // SIZE 4 gives a content height of 2, not 4. The width of -50 is the record's form of 50
    // percent.
    CascadedProps hr = Compute(Add(kTagHr, body, u"", {{kAttrSize, 4}, {kAttrWidth, -50}}));
    EXPECT_EQ(hr.text_align, kCssKeywordCenter);
    EXPECT_EQ(hr.height, 2);
    EXPECT_EQ(hr.width, -50);
    EXPECT_EQ(hr.border.top.style, kCssKeywordInset);
    // The attribute's number 3 is translated to the keyword both.
    EXPECT_EQ(Compute(Add(kTagBr, body, u"", {{kAttrClear, 3}})).clear, kCssKeywordBoth);
    EXPECT_EQ(Compute(Add(kTagB, body)).font_weight, 7);
    // The underline of U holds when the style text sets another property, here display, and goes
    // only when text-decoration itself is set.
    EXPECT_EQ(Compute(Add(kTagU, body)).text_decoration, 1);
    EXPECT_EQ(Compute(Add(kTagU, body, u"display: block")).text_decoration, 1);
    EXPECT_EQ(Compute(Add(kTagU, body, u"text-decoration: none")).text_decoration, 0);
    // The style text wins over the italic of I, and normal is stored as 1.
    EXPECT_EQ(Compute(Add(kTagI, body, u"font-style: normal")).font_style, 1);
    EXPECT_EQ(Compute(Add(kTagTitle, body)).display, kCssKeywordNone);
    CascadedProps nobr = Compute(Add(kTagNobr, body));
    EXPECT_EQ(nobr.white_space, kCssKeywordNowrap);
    // A marquee that moves up and has no height attribute gets a height of 200.
    CascadedProps marquee = Compute(Add(kTagMarquee, body, u"", {{kAttrDirection, kKeywordUp}}));
    EXPECT_EQ(marquee.display, kCssKeywordWapMarquee);
    EXPECT_EQ(marquee.height, 200);
}

}  // namespace
}  // namespace velka
