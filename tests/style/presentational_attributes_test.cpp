// The looks that element types and their HTML attributes give before any
// style rule: one row per attribute (and per type rule), each an element
// below a BODY with its attributes, optional declarations and the computed
// value that must follow.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "computed_fixture.h"
#include "core/prefs/preference_store.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"
#include "style/cascade/cascaded_props.h"
#include "style/computed/compute_element_properties.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// Rows carry the address of this array, not its characters: Text casts it into the attribute and
// BackgroundImage casts the computed pointer back. A row expecting Text(kTile) therefore passes
// only if the same pointer comes out, and an equal string at another address would fail. Static
// storage keeps the address valid for the whole run.
const char16_t kTile[] = u"tile.png";
// A second address, distinct from kTile, set on the DIV whose BACKGROUND must be ignored. If it
// ever came through, the reported number would differ from the one the accepted rows use.
const char16_t kOtherTile[] = u"other.png";

// One attribute as a row spells it. The member order is key, value, kind, so that a plain number
// needs just two entries, while SetAttr takes key, kind, value; ComputeRow does the reordering.
// Text and boolean values have to name their kind in the third place.
struct Attribute {
    int key;
    // Pointer-sized because the same member holds either a number or the address of a string made
    // by Text. Negative numbers are meaningful too: a WIDTH of -50 stands for 50 percent.
    std::intptr_t value;
    int kind = kValueNumber;
};

// One element of the chain below the BODY; the last is the one computed.
struct Node {
    // Element type first, then its attributes; {kTagTr, {}} is an element with none. The position
    // in Row::chain, not anything stored here, decides the parent.
    int type;
    std::vector<Attribute> attributes;
};

using Field = std::intptr_t (*)(const CascadedProps&);

// One case, filled by position in the tables, so reordering these members would change the meaning
// of the rows. ComputeRow uses chain and style, Check uses field, expected and what. All results
// are squeezed into one integer type so that a single comparison serves keywords, lengths,
// colours, flag sets and pointers.
struct Row {
    const char* what;
    std::vector<Node> chain;
    // Declarations for the last element of the chain, or nullptr for none. Ancestors can be given
    // attributes but no declarations.
    const char16_t* style;
    // A plain function pointer, so a reader has no state of its own and must get its whole answer
    // from the computed record.
    Field field;
    std::intptr_t expected;
};

// The value a 16-bit length has when nothing set it, used by the Width rows. Height is compared
// with kAuto32 instead, so this constant does not fit a Height row.
constexpr std::intptr_t kUnset = CascadedProps::kAuto16;

// Field readers.
std::intptr_t Display(const CascadedProps& r) { return r.display; }
std::intptr_t TextAlign(const CascadedProps& r) { return r.text_align; }
// Keeps both alignment bits and drops the rest of specified_flags, so a row pins the pair exactly.
// ALIGN on a P expects both bits, while ALIGN on a TABLE expects 0, since there it places the
// table and does not count as its own text-align.
std::intptr_t AlignFlags(const CascadedProps& r) {
    return r.specified_flags & (kSpecifiedTextAlignDelivered | kSpecifiedTextAlignOwn);
}
// Both sides are kept in the mask so that a row can also prove a side is not auto. HR ALIGN right
// expects the left bit alone; a centred TABLE, or a P in a centred DIV, expects the two together.
std::intptr_t AutoMargins(const CascadedProps& r) {
    return r.specified_flags & (kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto);
}
// A field separate from text_align. The DIV and TD rows read it to check what ALIGN hands on to
// descendants, which TextAlign on the same element would not show.
std::intptr_t InheritedAlign(const CascadedProps& r) { return r.inherited_align; }
std::intptr_t VerticalAlign(const CascadedProps& r) { return r.vertical_align; }
// Pixels when positive and a percentage when negative, so 120 stays 120 and a TABLE with WIDTH -50
// must still read -50.
std::intptr_t Width(const CascadedProps& r) { return r.width; }
// Masks the two width marks together, so the row for a PRE expects the in-characters bit by itself
// and would fail if the ordinary attribute bit were set as well.
std::intptr_t WidthFlags(const CascadedProps& r) {
    return r.specified_flags & (kSpecifiedWidthAttribute | kSpecifiedWidthInCharacters);
}
std::intptr_t Height(const CascadedProps& r) { return r.height; }
std::intptr_t HeightFlag(const CascadedProps& r) { return r.specified_flags & kSpecifiedHeightAttribute; }
// Gives the image address as a number, with 0 for no image. That 0 is what a DIV with BACKGROUND
// and a TABLE overridden by background-image: none must yield.
std::intptr_t BackgroundImage(const CascadedProps& r) { return reinterpret_cast<std::intptr_t>(r.background.image); }
std::intptr_t BackgroundColor(const CascadedProps& r) { return r.background.color; }
std::intptr_t Color(const CascadedProps& r) { return r.color; }
// A bit set, as the rows show: 1 for U, 2 for S and 8 for BLINK. A U inside an S must read 1 and
// not 3, because the field holds the element's own decoration without its parent's.
std::intptr_t Decoration(const CascadedProps& r) { return r.text_decoration; }
std::intptr_t FontStyle(const CascadedProps& r) { return r.font_style; }
// On a small scale where B and TH give 7 and ordinary text gives 4. The quirks TABLE inside a B
// must read 4, which shows the parent's 7 was not inherited.
std::intptr_t FontWeight(const CascadedProps& r) { return r.font_weight; }
std::intptr_t FontSize(const CascadedProps& r) { return r.font_size; }
std::intptr_t FontNumber(const CascadedProps& r) { return r.font_number; }
// Tells whether the element's font was marked as specified, independently of its values. The
// control rows need it because a control font may equal the parent's, in which case the size alone
// would not tell the two apart.
std::intptr_t FontFlag(const CascadedProps& r) { return r.specified_flags & kSpecifiedFont; }
// Packs the two generated-content flags into one number, before as 2 and after as 1. Q expects 3,
// that is 1 * 2 + 1, so a missing opening or closing quote shows up as 1 or 2.
std::intptr_t BeforeAndAfter(const CascadedProps& r) { return r.has_before_rules * 2 + r.has_after_rules; }
std::intptr_t ListType(const CascadedProps& r) { return r.list_style_type; }
std::intptr_t ListPosition(const CascadedProps& r) { return r.list_style_position; }
std::intptr_t WhiteSpace(const CascadedProps& r) { return r.white_space; }
// Separate from WhiteSpace because the two can disagree: a TD with NOWRAP and WIDTH 80 has normal
// white-space but must keep this mark.
std::intptr_t CellNowrapFlag(const CascadedProps& r) { return r.specified_flags & kSpecifiedCellNowrap; }
std::intptr_t Clear(const CascadedProps& r) { return r.clear; }
std::intptr_t FloatSide(const CascadedProps& r) { return r.float_side; }
std::intptr_t MarginLeft(const CascadedProps& r) { return r.margin_left; }
std::intptr_t MarginTop(const CascadedProps& r) { return r.margin_top; }
std::intptr_t MarginRight(const CascadedProps& r) { return r.margin_right; }
std::intptr_t MarginBottom(const CascadedProps& r) { return r.margin_bottom; }
std::intptr_t PaddingLeft(const CascadedProps& r) { return r.padding_left; }
std::intptr_t PaddingTop(const CascadedProps& r) { return r.padding_top; }
std::intptr_t PaddingBottom(const CascadedProps& r) { return r.padding_bottom; }
std::intptr_t CaptionSide(const CascadedProps& r) { return r.caption_side; }
std::intptr_t Overflow(const CascadedProps& r) { return r.overflow; }
std::intptr_t MarqueeDirection(const CascadedProps& r) { return r.marquee_direction; }
std::intptr_t MarqueeStyle(const CascadedProps& r) { return r.marquee_style; }
std::intptr_t MarqueeSpeed(const CascadedProps& r) { return r.marquee_speed; }
std::intptr_t MarqueeLoop(const CascadedProps& r) { return r.marquee_loop; }
std::intptr_t BorderCollapse(const CascadedProps& r) { return r.border_collapse; }
std::intptr_t TableRules(const CascadedProps& r) { return r.table_rules; }
// Packs both directions as x * 100 + y, so CELLSPACING 5 reads 505 and the default of 2 reads 202.
// The packing is unambiguous while y stays below 100; 1 and 100 would read the same as 2 and 0.
std::intptr_t BorderSpacing(const CascadedProps& r) { return r.border_spacing_x * 100 + r.border_spacing_y; }
std::intptr_t EmptyCells(const CascadedProps& r) { return r.empty_cells; }
std::intptr_t LineHeight(const CascadedProps& r) { return r.line_height; }
std::intptr_t BoxSizing(const CascadedProps& r) { return r.box_sizing; }
// A border side as style * 1000 + width.
std::intptr_t Side(const BorderSide& side) { return side.style * 1000 + side.width; }
// These readers go through Side, so their expected values must be built with SideValue. They tell
// hidden from none, which Frame does not: BORDER 0 with FRAME BOX is checked here as a hidden
// style of width 0.
std::intptr_t LeftBorder(const CascadedProps& r) { return Side(r.border.left); }
std::intptr_t TopBorder(const CascadedProps& r) { return Side(r.border.top); }
std::intptr_t BottomBorder(const CascadedProps& r) { return Side(r.border.bottom); }
// Reads the left side as the sample for the whole border, so rows using it say nothing about the
// colours of the other three.
std::intptr_t BorderColor(const CascadedProps& r) { return r.border.left.color; }
// The four sides in the order left, top, right, bottom, one decimal digit
// of "has a visible border" each.
std::intptr_t Frame(const CascadedProps& r) {
    // A side counts as visible when it has a positive width and a style that is neither none nor
    // hidden. Both parts are needed, since a style can be set with width 0 and a width can remain
    // under a hidden style.
    auto shown = [](const BorderSide& side) {
        return side.width > 0 && side.style != kCssKeywordNone && side.style != kCssKeywordHidden ? 1 : 0;
    };
    // Each side adds a digit of 0 or 1, so an expected value reads like a picture of the frame.
    // FRAME HSIDES shows top and bottom, giving 100 + 1 = 101, FRAME VSIDES gives 1000 + 10 =
    // 1010, and a full box gives 1111.
    return shown(r.border.left) * 1000 + shown(r.border.top) * 100 + shown(r.border.right) * 10 +
           shown(r.border.bottom);
}

// Turns a string's address into an attribute value or an expected result. As an attribute it must
// be paired with kValueText, because the default kind would pass the address off as a number. The
// string has to outlive the elements that refer to it.
std::intptr_t Text(const char16_t* text) { return reinterpret_cast<std::intptr_t>(text); }
// The expected-value twin of Side, and the two formulas have to change together. A solid border of
// width 3 is kCssKeywordSolid * 1000 + 3. Widths must stay below 1000, or they would run into the
// style part.
int SideValue(int style, int width) { return style * 1000 + width; }

// Turns rows into element trees on top of ComputedFixture, which supplies the tree, the root and
// the facts used here. GoogleTest makes a new fixture object for each TEST_F but not for each row,
// so rows within a test share these members and ComputeRow has to set the root up again every
// time.
class PresentationalAttributesTest : public ComputedFixture {
protected:
    // Builds BODY, then the chain, then the optional declarations, and computes the last element.
    // The result is returned by value, so the reader in Check works on its own record and not on
    // something in the tree. With an empty chain the BODY itself would be computed.
    CascadedProps ComputeRow(const Row& row) {
        // Must come first, since document_root_ is the parent of the BODY made next. Running it
        // per row keeps one row's elements from being hung below those of the row before.
        SetUpRoot();
        MarkupElement* element = Make(kTagBody, document_root_);
        // The BODY is registered with the tree before any descendant is computed, as
        // BodyAttributes also does before it checks link colours.
        tree_.SetBodyElement(element);
        for (const Node& node : row.chain) {
            // The variable moves down the chain, so each new element is the child of the one
            // before. {TABLE, TR, TD} becomes a cell in a row in a table, and after the loop the
            // variable holds the TD.
            element = Make(node.type, element);
            // A return of 0 from SetAttr is required, so an attribute that was not accepted is
            // reported here and not just as a wrong look later. EXPECT is used because
            // GoogleTest's ASSERT macros return without a value and cannot be used in a function
            // that returns one.
            for (const Attribute& attribute : node.attributes)
                EXPECT_EQ(element->SetAttr(attribute.key, attribute.kind, attribute.value, false, 0, false), 0);
        }
        // Runs after the loop, so the declarations land on the element being computed, next to the
        // attributes they are meant to override.
        if (row.style) SetStyle(element, row.style);
        return Compute(element);
    }

    // Runs the rows in order and goes on after a mismatch, as EXPECT does not leave the function.
    // The text in what is added to the message because the compared integers alone would not
    // identify the row.
    void Check(const std::vector<Row>& rows) {
        for (const Row& row : rows) EXPECT_EQ(row.field(ComputeRow(row)), row.expected) << row.what;
    }
};

// Attributes that several types share.
TEST_F(PresentationalAttributesTest, SharedAttributes) {
    // Accepting types are paired with refusing ones: WIDTH works on an image INPUT but not on one
    // without TYPE, which counts as text. A PRE with WIDTH 10 must come out 50 wide, 10 characters
    // at an average width of 5. ALIGN has several meanings: text-align on a P, a float for left or
    // right on an IMG or TABLE, and vertical-align for top or middle on an IMG. A floated IMG also
    // gets side margins of 2 without HSPACE.
    Check({
        {"ALIGN becomes text-align", {{kTagP, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, TextAlign,
         kCssKeywordRight},
        {"ALIGN is delivered and the element's own", {{kTagP, {{kAttrAlign, kCssKeywordRight}}}}, nullptr,
         AlignFlags, kSpecifiedTextAlignDelivered | kSpecifiedTextAlignOwn},
        {"a rule overrides ALIGN", {{kTagP, {{kAttrAlign, kCssKeywordRight}}}}, u"text-align: left", TextAlign,
         kCssKeywordLeft},
        {"WIDTH on a cell", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrWidth, 120}}}}, nullptr, Width, 120},
        {"WIDTH is marked as an attribute", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrWidth, 120}}}},
         nullptr, WidthFlags, kSpecifiedWidthAttribute},
        {"a percentage WIDTH stays negative", {{kTagTable, {{kAttrWidth, -50}}}}, nullptr, Width, -50},
        {"WIDTH of a PRE counts characters", {{kTagPre, {{kAttrWidth, 10}}}}, nullptr, WidthFlags,
         kSpecifiedWidthInCharacters},
        {"a PRE's width in characters times their average width", {{kTagPre, {{kAttrWidth, 10}}}}, nullptr, Width,
         50},
        {"a SPAN takes no WIDTH", {{kTagSpan, {{kAttrWidth, 120}}}}, nullptr, Width, kUnset},
        {"an image INPUT takes WIDTH", {{kTagInput, {{kAttrType, kInputImage}, {kAttrWidth, 30}}}}, nullptr, Width,
         30},
        {"a text INPUT does not", {{kTagInput, {{kAttrWidth, 30}}}}, nullptr, Width, kUnset},
        {"a rule overrides WIDTH", {{kTagImg, {{kAttrWidth, 30}}}}, u"width: 12px", Width, 12},
        {"HEIGHT on an IMG", {{kTagImg, {{kAttrHeight, 40}}}}, nullptr, Height, 40},
        {"HEIGHT is marked as an attribute", {{kTagImg, {{kAttrHeight, 40}}}}, nullptr, HeightFlag,
         kSpecifiedHeightAttribute},
        {"a DIV takes no HEIGHT", {{kTagDiv, {{kAttrHeight, 40}}}}, nullptr, Height, CascadedProps::kAuto32},
        {"BACKGROUND on a cell", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrBackground, Text(kTile), kValueText}}}},
         nullptr, BackgroundImage, Text(kTile)},
        {"BACKGROUND on a TABLE", {{kTagTable, {{kAttrBackground, Text(kTile), kValueText}}}}, nullptr,
         BackgroundImage, Text(kTile)},
        {"a rule overrides BACKGROUND", {{kTagTable, {{kAttrBackground, Text(kTile), kValueText}}}},
         u"background-image: none", BackgroundImage, 0},
        {"a DIV takes no BACKGROUND", {{kTagDiv, {{kAttrBackground, Text(kOtherTile), kValueText}}}}, nullptr,
         BackgroundImage, 0},
        {"HSPACE on an IMG", {{kTagImg, {{kAttrHspace, 5}}}}, nullptr, MarginRight, 5},
        {"VSPACE on an IMG", {{kTagImg, {{kAttrVspace, 6}}}}, nullptr, MarginBottom, 6},
        {"a floated IMG has HSPACE 2 by default", {{kTagImg, {{kAttrAlign, kCssKeywordLeft}}}}, nullptr, MarginLeft,
         2},
        {"ALIGN left floats an IMG", {{kTagImg, {{kAttrAlign, kCssKeywordLeft}}}}, nullptr, FloatSide,
         kCssKeywordLeft},
        {"ALIGN right floats an OBJECT", {{kTagObject, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, FloatSide,
         kCssKeywordRight},
        {"ALIGN left floats an EMBED", {{kTagEmbed, {{kAttrAlign, kCssKeywordLeft}}}}, nullptr, FloatSide,
         kCssKeywordLeft},
        {"ALIGN right floats an APPLET", {{kTagApplet, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, FloatSide,
         kCssKeywordRight},
        {"ALIGN right floats a TABLE", {{kTagTable, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, FloatSide,
         kCssKeywordRight},
        {"ALIGN middle aligns an IMG vertically", {{kTagImg, {{kAttrAlign, kCssKeywordMiddle}}}}, nullptr,
         VerticalAlign, kCssKeywordMiddle},
        {"ALIGN top aligns an IMG vertically", {{kTagImg, {{kAttrAlign, kCssKeywordTop}}}}, nullptr, VerticalAlign,
         kCssKeywordTop},
        {"BORDER on an IMG", {{kTagImg, {{kAttrBorder, 3}}}}, nullptr, TopBorder, SideValue(kCssKeywordSolid, 3)},
        {"BORDER of an IMG is grey", {{kTagImg, {{kAttrBorder, 3}}}}, nullptr, BorderColor, 0xC8C8C8},
        {"BORDER on an OBJECT", {{kTagObject, {{kAttrBorder, 2}}}}, nullptr, LeftBorder,
         SideValue(kCssKeywordSolid, 2)},
        {"an IMG without BORDER has none", {{kTagImg, {}}}, nullptr, Frame, 0},
    });
}

// Sizes here are relative to a parent font of 13, the size the INPUT rows further down treat as
// equal to the parent's: BIG goes up to 15, SMALL and SUB down to 10. FONT SIZE is absolute, 6
// giving 32, and 9 is cut to 7, giving 48. An unknown face number such as 4 falls back to 1.
TEST_F(PresentationalAttributesTest, TextLevelTypes) {
    // Colours keep red in the lowest byte, so the declaration #000001, a faint blue, must read
    // 0x010000. Attribute values are already in that order and come out unchanged, as FONT COLOR
    // 0x123456 shows. CLEAR arrives as 1, 2 or 3 and must be mapped to the left, right and both
    // keywords.
    Check({
        {"A with HREF is underlined", {{kTagA, {{kAttrHref, 1}}}}, nullptr, Decoration, 1},
        {"A without HREF is not", {{kTagA, {}}}, nullptr, Decoration, 0},
        {"I", {{kTagI, {}}}, nullptr, FontStyle, 2},
        {"EM", {{kTagEm, {}}}, nullptr, FontStyle, 2},
        {"VAR", {{kTagVar, {}}}, nullptr, FontStyle, 2},
        {"DFN", {{kTagDfn, {}}}, nullptr, FontStyle, 2},
        {"CITE", {{kTagCite, {}}}, nullptr, FontStyle, 2},
        {"ADDRESS is italic", {{kTagAddress, {}}}, nullptr, FontStyle, 2},
        {"B", {{kTagB, {}}}, nullptr, FontWeight, 7},
        {"STRONG", {{kTagStrong, {}}}, nullptr, FontWeight, 7},
        {"U", {{kTagU, {}}}, nullptr, Decoration, 1},
        {"INS", {{kTagIns, {}}}, nullptr, Decoration, 1},
        {"S", {{kTagS, {}}}, nullptr, Decoration, 2},
        {"DEL", {{kTagDel, {}}}, nullptr, Decoration, 2},
        {"STRIKE", {{kTagStrike, {}}}, nullptr, Decoration, 2},
        {"BLINK", {{kTagBlink, {}}}, nullptr, Decoration, 8},
        {"a decoration is the element's own", {{kTagS, {}}, {kTagU, {}}}, nullptr, Decoration, 1},
        {"Q generates quotes", {{kTagQ, {}}}, nullptr, BeforeAndAfter, 3},
        {"BIG steps up", {{kTagBig, {}}}, nullptr, FontSize, 15},
        {"SMALL steps down", {{kTagSmall, {}}}, nullptr, FontSize, 10},
        {"SUB shrinks", {{kTagSub, {}}}, nullptr, FontSize, 10},
        {"SUB is lowered", {{kTagSub, {}}}, nullptr, VerticalAlign, kCssKeywordSub},
        {"SUP is raised", {{kTagSup, {}}}, nullptr, VerticalAlign, kCssKeywordSuper},
        {"FONT COLOR", {{kTagFont, {{kAttrColor, 0x123456}}}}, nullptr, Color, 0x123456},
        {"FONT SIZE", {{kTagFont, {{kAttrSize, 6}}}}, nullptr, FontSize, 32},
        {"FONT SIZE beyond 7 is 7", {{kTagFont, {{kAttrSize, 9}}}}, nullptr, FontSize, 48},
        {"FONT FACE of a known face", {{kTagFont, {{kAttrFontNumber, 3}}}}, nullptr, FontNumber, 3},
        {"FONT FACE of an unknown face", {{kTagFont, {{kAttrFontNumber, 4}}}}, nullptr, FontNumber, 1},
        {"a rule overrides FONT COLOR", {{kTagFont, {{kAttrColor, 0x123456}}}}, u"color: #000001", Color, 0x010000},
        {"NOBR", {{kTagNobr, {}}}, nullptr, WhiteSpace, kCssKeywordNowrap},
        {"BR CLEAR left", {{kTagBr, {{kAttrClear, 1}}}}, nullptr, Clear, kCssKeywordLeft},
        {"BR CLEAR right", {{kTagBr, {{kAttrClear, 2}}}}, nullptr, Clear, kCssKeywordRight},
        {"BR CLEAR all", {{kTagBr, {{kAttrClear, 3}}}}, nullptr, Clear, kCssKeywordBoth},
        {"ABBR TITLE", {{kTagAbbr, {{kAttrTitle, Text(kTile), kValueText}}}}, nullptr, BottomBorder,
         SideValue(kCssKeywordDotted, 1)},
        {"ACRONYM TITLE", {{kTagAcronym, {{kAttrTitle, Text(kTile), kValueText}}}}, nullptr, BottomBorder,
         SideValue(kCssKeywordDotted, 1)},
        {"ABBR without TITLE", {{kTagAbbr, {}}}, nullptr, Frame, 0},
    });
}

// Several looks depend on the ancestors, which is why these chains have more than one element. An
// LI sits outside under a UL but inside when alone, and a list nested in another loses its
// vertical margins even with an LI in between, whichever of UL and OL is the outer one.
TEST_F(PresentationalAttributesTest, BlockTypes) {
    // HR SIZE covers the border: with SIZE 6 the inset border takes 1 at the top and 1 at the
    // bottom, leaving a content height of 4, whereas NOSHADE has no border and keeps 6. The IFRAME
    // row expects block because this test installs no PreferenceStore;
    // InlineFramesShownAsReplacedContent installs one and expects inline.
    Check({
        {"P", {{kTagP, {}}}, nullptr, Display, kCssKeywordBlock},
        {"DL", {{kTagDl, {}}}, nullptr, Display, kCssKeywordBlock},
        {"DD", {{kTagDd, {}}}, nullptr, Display, kCssKeywordBlock},
        {"FORM", {{kTagForm, {}}}, nullptr, Display, kCssKeywordBlock},
        {"BLOCKQUOTE", {{kTagBlockquote, {}}}, nullptr, Display, kCssKeywordBlock},
        {"IFRAME without replaced frames", {{kTagIframe, {}}}, nullptr, Display, kCssKeywordBlock},
        {"TITLE", {{kTagTitle, {}}}, nullptr, Display, kCssKeywordNone},
        {"SCRIPT", {{kTagScript, {}}}, nullptr, Display, kCssKeywordNone},
        {"STYLE", {{kTagStyle, {}}}, nullptr, Display, kCssKeywordNone},
        {"AREA", {{kTagArea, {}}}, nullptr, Display, kCssKeywordNone},
        {"a rule shows a SCRIPT", {{kTagScript, {}}}, u"display: block", Display, kCssKeywordBlock},
        {"LI in a UL", {{kTagUl, {}}, {kTagLi, {}}}, nullptr, Display, kCssKeywordListItem},
        {"LI in a UL sits outside", {{kTagUl, {}}, {kTagLi, {}}}, nullptr, ListPosition, kCssKeywordOutside},
        {"LI alone sits inside", {{kTagLi, {}}}, nullptr, ListPosition, kCssKeywordInside},
        {"LI TYPE", {{kTagUl, {}}, {kTagLi, {{kAttrType, kCssKeywordSquare}}}}, nullptr, ListType, kCssKeywordSquare},
        {"UL TYPE", {{kTagUl, {{kAttrType, kCssKeywordCircle}}}}, nullptr, ListType, kCssKeywordCircle},
        {"OL counts in decimals", {{kTagOl, {}}}, nullptr, ListType, kCssKeywordDecimal},
        {"a UL in a UL has no top margin", {{kTagUl, {}}, {kTagUl, {}}}, nullptr, MarginTop, 0},
        {"a UL in an item of an OL has no top margin", {{kTagOl, {}}, {kTagLi, {}}, {kTagUl, {}}}, nullptr,
         MarginTop, 0},
        {"an OL in an item of a UL has no bottom margin", {{kTagUl, {}}, {kTagLi, {}}, {kTagOl, {}}}, nullptr,
         MarginBottom, 0},
        {"HR without ALIGN is centred", {{kTagHr, {}}}, nullptr, TextAlign, kCssKeywordCenter},
        {"HR ALIGN", {{kTagHr, {{kAttrAlign, kCssKeywordLeft}}}}, nullptr, TextAlign, kCssKeywordLeft},
        {"HR ALIGN right sets the left margin auto", {{kTagHr, {{kAttrAlign, kCssKeywordRight}}}}, nullptr,
         AutoMargins, kSpecifiedMarginLeftAuto},
        {"HR SIZE less its inset border", {{kTagHr, {{kAttrSize, 6}}}}, nullptr, Height, 4},
        {"HR has an inset border", {{kTagHr, {}}}, nullptr, TopBorder, SideValue(kCssKeywordInset, 1)},
        {"HR sizes its content box", {{kTagHr, {}}}, nullptr, BoxSizing, kCssKeywordContentBox},
        {"HR NOSHADE is grey", {{kTagHr, {{kAttrNoshade, 1}}}}, nullptr, BackgroundColor, 0x808080},
        {"HR NOSHADE keeps SIZE", {{kTagHr, {{kAttrNoshade, 1}, {kAttrSize, 6}}}}, nullptr, Height, 6},
        {"HR NOSHADE has no border", {{kTagHr, {{kAttrNoshade, 1}}}}, nullptr, Frame, 0},
        {"DIV ALIGN center is inherited", {{kTagDiv, {{kAttrAlign, kCssKeywordCenter}}}}, nullptr, InheritedAlign,
         kCssKeywordCenter},
        {"a block in a centred DIV gets auto margins", {{kTagDiv, {{kAttrAlign, kCssKeywordCenter}}}, {kTagP, {}}},
         nullptr, AutoMargins, kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto},
        {"DIV NOWRAP", {{kTagDiv, {{kAttrNowrap, 1}}}}, nullptr, WhiteSpace, kCssKeywordNowrap},
        {"CENTER", {{kTagCenter, {}}, {kTagP, {}}}, nullptr, TextAlign, kCssKeywordCenter},
        {"PRE", {{kTagPre, {}}}, nullptr, WhiteSpace, kCssKeywordPre},
        {"XMP", {{kTagXmp, {}}}, nullptr, WhiteSpace, kCssKeywordPre},
        {"PRE takes the fixed face", {{kTagPre, {}}}, nullptr, FontNumber, 5},
        {"CAPTION on top", {{kTagTable, {}}, {kTagCaption, {}}}, nullptr, CaptionSide, kCssKeywordTop},
        {"CAPTION ALIGN bottom", {{kTagTable, {}}, {kTagCaption, {{kAttrAlign, kCssKeywordBottom}}}}, nullptr,
         CaptionSide, kCssKeywordBottom},
        {"CAPTION ALIGN right", {{kTagTable, {}}, {kTagCaption, {{kAttrAlign, kCssKeywordRight}}}}, nullptr,
         TextAlign, kCssKeywordRight},
        {"CAPTION centred without ALIGN", {{kTagTable, {}}, {kTagCaption, {}}}, nullptr, TextAlign,
         kCssKeywordCenter},
        {"FIELDSET", {{kTagFieldset, {}}}, nullptr, TopBorder, SideValue(kCssKeywordGroove, 2)},
        {"NOSCRIPT is hidden while scripts run", {{kTagNoscript, {}}}, nullptr, Display, kCssKeywordNone},
    });
}

// Written without rows because ComputeRow always computes something below a BODY it makes itself,
// while here the BODY is the element under test.
TEST_F(PresentationalAttributesTest, BodyAttributes) {
    // Builds a fresh root and one BODY per call, so the attributes of one check cannot carry over
    // to the next. The pairs hold ints, so this helper cannot pass the address of a string; the
    // BACKGROUND check at the end calls SetAttr directly for that reason.
    auto body = [&](std::initializer_list<std::pair<int, int>> attributes) {
        SetUpRoot();
        return Compute(Add(kTagBody, nullptr, u"", attributes));
    };
    // A background colour of -1 means none was given, which keeps it apart from black, whose value
    // is 0.
    EXPECT_EQ(body({}).background.color, -1);
    EXPECT_EQ(body({{kAttrBgcolor, 0x0000FF}}).background.color, 0x0000FF);
    EXPECT_EQ(body({{kAttrBgproperties, 1}}).background.attachment, kCssKeywordFixed);
    EXPECT_EQ(body({{kAttrText, 0x00FF00}}).color, 0x00FF00);
    EXPECT_EQ(body({}).padding_left, 8) << "margins are paddings of 8 by default";
    EXPECT_EQ(body({}).padding_top, 8);
    // One LEFTMARGIN must reach both sides: 4 on the left here and 4 on the right in the next
    // check. TOPMARGIN does the same for top and bottom.
    EXPECT_EQ(body({{kAttrLeftmargin, 4}}).padding_left, 4);
    EXPECT_EQ(body({{kAttrLeftmargin, 4}}).padding_right, 4);
    EXPECT_EQ(body({{kAttrMarginwidth, 5}}).padding_left, 5);
    EXPECT_EQ(body({{kAttrLeftmargin, 4}, {kAttrMarginwidth, 5}}).padding_left, 4) << "LEFTMARGIN first";
    EXPECT_EQ(body({{kAttrTopmargin, 6}}).padding_top, 6);
    EXPECT_EQ(body({{kAttrTopmargin, 6}}).padding_bottom, 6);
    EXPECT_EQ(body({{kAttrMarginheight, 7}}).padding_top, 7);
    EXPECT_EQ(body({{kAttrTopmargin, 6}, {kAttrMarginheight, 7}}).padding_top, 6) << "TOPMARGIN first";
    // The frame's width takes the place of the default 8 when the BODY has no margin attributes,
    // so the padding must be 3.
    facts_.frame_margin_width = 3;
    EXPECT_EQ(body({}).padding_left, 3) << "a frame's margin width without attributes";
    // Put back at once, so that the frame margin does not reach the BODY elements built below.
    facts_.frame_margin_width = -1;
    SetUpRoot();
    MarkupElement* linked = Add(kTagBody, nullptr, u"", {{kAttrLink, 0x0000FF}});
    // Needed here because these elements are built by hand and not by ComputeRow. The links below
    // are expected to take their colour from this BODY's LINK.
    tree_.SetBodyElement(linked);
    EXPECT_EQ(Compute(Add(kTagA, linked, u"", {{kAttrHref, 1}})).color, 0x0000FF) << "LINK colours links";
    // Same BODY and same type, but without HREF the LINK colour must not apply, so the colour
    // stays at black, 0.
    EXPECT_EQ(Compute(Add(kTagA, linked)).color, 0) << "an A without HREF is no link";

    SetUpRoot();
    MarkupElement* tiled = Add(kTagBody, nullptr);
    // ASSERT is allowed here, as a test body returns nothing, and it stops the test because the
    // comparison below means nothing if the attribute was not stored. The kind comes before the
    // value in this call, the reverse of the order in Attribute.
    ASSERT_EQ(tiled->SetAttr(kAttrBackground, kValueText, Text(kTile), false, 0, false), 0);
    // Compares two pointers, so it checks that this very array is referred to, not that the
    // characters match.
    EXPECT_EQ(Compute(tiled).background.image, kTile);
}

// The counterpart of the IFRAME row in BlockTypes: with a preference store in place the element
// must stay inline and take a frame, ALIGN and HSPACE much as an IMG does.
TEST_F(PresentationalAttributesTest, InlineFramesShownAsReplacedContent) {
    PreferenceStore preferences;  // the defaults: inline frames are shown as replaced content
    // The global points at a local object, so it has to be set before Check computes anything and
    // must be cleared before this function ends.
    GlobalPreferenceStore = &preferences;
    // FRAMEBORDER is passed as kValueBoolean, not as the default number kind. Value 0 must remove
    // all four sides, Frame 0, and value 1 must show them all, Frame 1111.
    Check({
        {"IFRAME has an inset frame", {{kTagIframe, {}}}, nullptr, LeftBorder, SideValue(kCssKeywordInset, 2)},
        {"IFRAME FRAMEBORDER 0", {{kTagIframe, {{kAttrFrameborder, 0, kValueBoolean}}}}, nullptr, Frame, 0},
        {"IFRAME FRAMEBORDER 1", {{kTagIframe, {{kAttrFrameborder, 1, kValueBoolean}}}}, nullptr, Frame, 1111},
        {"IFRAME ALIGN floats", {{kTagIframe, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, FloatSide,
         kCssKeywordRight},
        {"IFRAME HSPACE", {{kTagIframe, {{kAttrHspace, 4}}}}, nullptr, MarginLeft, 4},
        {"IFRAME stays inline", {{kTagIframe, {}}}, nullptr, Display, kCssKeywordInline},
    });
    // Without this the global would point at a destroyed object in later tests. Check reports
    // failures without leaving the test, so this line is still reached after a mismatch; a fatal
    // assertion added above could skip it.
    GlobalPreferenceStore = nullptr;
}

// BORDER alone draws an outset frame of its width. FRAME selects the sides: with BORDER 2, ABOVE
// leaves the top, 100, and VOID leaves none. FRAME without BORDER draws solid lines of width 1,
// and RULES alone draws lines inside but no outer frame. RULES also reaches the parts: ROWS shows
// on a TR, COLS on a TD, GROUPS on a TBODY and COLGROUP.
TEST_F(PresentationalAttributesTest, TablesAndCells) {
    // A cell in a table with BORDER 1, shared by the rows that look at the cell's own border. Each
    // row copies it, so the rows stay independent.
    const std::vector<Node> bordered = {{kTagTable, {{kAttrBorder, 1}}}, {kTagTr, {}}, {kTagTd, {}}};
    // VALIGN is looked for outwards from the cell, on its TR, TBODY and TABLE, with middle when
    // none has it. NOWRAP yields to a fixed WIDTH: with 80 the cell wraps yet keeps its mark,
    // while with -30, a percentage, it stays nowrap. CELLPADDING and BORDER are set on the TABLE
    // but read on the TD. The quirks rows put the TABLE inside a B or PRE to show that the
    // parent's weight and white-space stop there.
    Check({
        {"TABLE", {{kTagTable, {}}}, nullptr, Display, kCssKeywordTable},
        {"TABLE BGCOLOR", {{kTagTable, {{kAttrBgcolor, 0x00FFFF}}}}, nullptr, BackgroundColor, 0x00FFFF},
        {"TABLE BORDER is an outset frame", {{kTagTable, {{kAttrBorder, 4}}}}, nullptr, LeftBorder,
         SideValue(kCssKeywordOutset, 4)},
        {"TABLE BORDER 0 with FRAME is hidden", {{kTagTable, {{kAttrBorder, 0}, {kAttrFrame, kKeywordBox}}}}, nullptr,
         LeftBorder, SideValue(kCssKeywordHidden, 0)},
        {"TABLE CELLSPACING", {{kTagTable, {{kAttrCellspacing, 5}}}}, nullptr, BorderSpacing, 505},
        {"TABLE spacing 2 by default", {{kTagTable, {}}}, nullptr, BorderSpacing, 202},
        {"TABLE ALIGN center sets auto margins", {{kTagTable, {{kAttrAlign, kCssKeywordCenter}}}}, nullptr,
         AutoMargins, kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto},
        {"TABLE ALIGN center does not centre the text", {{kTagTable, {{kAttrAlign, kCssKeywordCenter}}}}, nullptr,
         TextAlign, kCssKeywordLeft},
        {"TABLE ALIGN is not the table's own text-align", {{kTagTable, {{kAttrAlign, kCssKeywordCenter}}}}, nullptr,
         AlignFlags, 0},
        {"a quirks TABLE does not inherit weight", {{kTagB, {}}, {kTagTable, {}}}, nullptr, FontWeight, 4},
        {"a quirks TABLE does not inherit white-space", {{kTagPre, {}}, {kTagTable, {}}}, nullptr, WhiteSpace,
         kCssKeywordNormal},
        {"a quirks TABLE hides empty cells", {{kTagTable, {}}}, nullptr, EmptyCells, kCssKeywordHide},
        {"its cells inherit hiding", {{kTagTable, {}}, {kTagTd, {}}}, nullptr, EmptyCells, kCssKeywordHide},
        {"a cell outside a table shows them", {{kTagTd, {}}}, nullptr, EmptyCells, kCssKeywordShow},
        {"a quirks TABLE resets the line height", {{kTagTable, {}}}, nullptr, LineHeight, -1200},
        {"TABLE RULES", {{kTagTable, {{kAttrRules, kKeywordCols}}}}, nullptr, TableRules, kKeywordCols},
        {"TABLE RULES collapse the borders", {{kTagTable, {{kAttrRules, kKeywordCols}}}}, nullptr, BorderCollapse,
         kCssKeywordCollapse},
        {"FRAME BOX without BORDER", {{kTagTable, {{kAttrFrame, kKeywordBox}}}}, nullptr, Frame, 1111},
        {"FRAME BORDER without BORDER", {{kTagTable, {{kAttrFrame, kKeywordBorder}}}}, nullptr, TopBorder,
         SideValue(kCssKeywordSolid, 1)},
        {"FRAME VOID", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordVoid}}}}, nullptr, Frame, 0},
        {"FRAME ABOVE", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordAbove}}}}, nullptr, Frame, 100},
        {"FRAME BELOW", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordBelow}}}}, nullptr, Frame, 1},
        {"FRAME HSIDES", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordHsides}}}}, nullptr, Frame, 101},
        {"FRAME LHS", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordLhs}}}}, nullptr, Frame, 1000},
        {"FRAME RHS", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordRhs}}}}, nullptr, Frame, 10},
        {"FRAME VSIDES", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordVsides}}}}, nullptr, Frame, 1010},
        {"FRAME HSIDES keeps the BORDER width", {{kTagTable, {{kAttrBorder, 2}, {kAttrFrame, kKeywordHsides}}}},
         nullptr, BottomBorder, SideValue(kCssKeywordOutset, 2)},
        {"FRAME ABOVE without BORDER is solid 1", {{kTagTable, {{kAttrFrame, kKeywordAbove}}}}, nullptr, TopBorder,
         SideValue(kCssKeywordSolid, 1)},
        {"RULES without BORDER or FRAME draw no frame", {{kTagTable, {{kAttrRules, kKeywordAll}}}}, nullptr, Frame,
         0},
        {"TR", {{kTagTable, {}}, {kTagTr, {}}}, nullptr, Display, kCssKeywordTableRow},
        {"TR BGCOLOR", {{kTagTable, {}}, {kTagTr, {{kAttrBgcolor, 0xFF00FF}}}}, nullptr, BackgroundColor, 0xFF00FF},
        {"TR under RULES ROWS", {{kTagTable, {{kAttrRules, kKeywordRows}}}, {kTagTr, {}}}, nullptr, TopBorder,
         SideValue(kCssKeywordSolid, 1)},
        {"TR under RULES ALL", {{kTagTable, {{kAttrRules, kKeywordAll}}}, {kTagTr, {}}}, nullptr, TopBorder,
         SideValue(kCssKeywordSolid, 1)},
        {"THEAD", {{kTagTable, {}}, {kTagThead, {}}}, nullptr, Display, kCssKeywordTableHeaderGroup},
        {"TBODY", {{kTagTable, {}}, {kTagTbody, {}}}, nullptr, Display, kCssKeywordTableRowGroup},
        {"TFOOT", {{kTagTable, {}}, {kTagTfoot, {}}}, nullptr, Display, kCssKeywordTableFooterGroup},
        {"TBODY under RULES GROUPS", {{kTagTable, {{kAttrRules, kKeywordGroups}}}, {kTagTbody, {}}}, nullptr,
         TopBorder, SideValue(kCssKeywordSolid, 1)},
        {"COLGROUP", {{kTagTable, {}}, {kTagColgroup, {}}}, nullptr, Display, kCssKeywordTableColumnGroup},
        {"COLGROUP VALIGN", {{kTagTable, {}}, {kTagColgroup, {{kAttrValign, kCssKeywordTop}}}}, nullptr,
         VerticalAlign, kCssKeywordTop},
        {"COLGROUP under RULES GROUPS", {{kTagTable, {{kAttrRules, kKeywordGroups}}}, {kTagColgroup, {}}}, nullptr,
         LeftBorder, SideValue(kCssKeywordSolid, 1)},
        {"COL", {{kTagTable, {}}, {kTagCol, {}}}, nullptr, Display, kCssKeywordTableColumn},
        {"COL in the middle by default", {{kTagTable, {}}, {kTagCol, {}}}, nullptr, VerticalAlign,
         kCssKeywordMiddle},
        {"COL takes its COLGROUP's WIDTH", {{kTagTable, {}}, {kTagColgroup, {{kAttrWidth, 40}}}, {kTagCol, {}}},
         nullptr, Width, 40},
        {"COL keeps its own WIDTH", {{kTagTable, {}}, {kTagColgroup, {{kAttrWidth, 40}}}, {kTagCol, {{kAttrWidth, 9}}}},
         nullptr, Width, 9},
        {"TD", bordered, nullptr, Display, kCssKeywordTableCell},
        {"TD in a bordered table", bordered, nullptr, LeftBorder, SideValue(kCssKeywordInset, 1)},
        {"TD border is grey", bordered, nullptr, BorderColor, 0xC8C8C8},
        {"TD in a table with BORDER 0", {{kTagTable, {{kAttrBorder, 0}}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr, Frame,
         0},
        {"TD BGCOLOR", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrBgcolor, 0x0F0F0F}}}}, nullptr,
         BackgroundColor, 0x0F0F0F},
        {"CELLPADDING", {{kTagTable, {{kAttrCellpadding, 4}}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr, PaddingLeft, 4},
        {"CELLPADDING vertically", {{kTagTable, {{kAttrCellpadding, 4}}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr,
         PaddingBottom, 4},
        {"CELLPADDING 1 by default", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr, PaddingTop, 1},
        {"TD NOWRAP", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrNowrap, 1}}}}, nullptr, WhiteSpace,
         kCssKeywordNowrap},
        {"TD NOWRAP with a fixed WIDTH wraps", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrNowrap, 1}, {kAttrWidth, 80}}}},
         nullptr, WhiteSpace, kCssKeywordNormal},
        {"TD NOWRAP is marked", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrNowrap, 1}, {kAttrWidth, 80}}}},
         nullptr, CellNowrapFlag, kSpecifiedCellNowrap},
        {"TD NOWRAP with a percentage WIDTH", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrNowrap, 1}, {kAttrWidth, -30}}}},
         nullptr, WhiteSpace, kCssKeywordNowrap},
        {"TD under RULES COLS", {{kTagTable, {{kAttrRules, kKeywordCols}}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr,
         LeftBorder, SideValue(kCssKeywordSolid, 1)},
        {"TD ALIGN right is inherited", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrAlign, kCssKeywordRight}}}},
         nullptr, InheritedAlign, kCssKeywordRight},
        {"TD ALIGN", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrAlign, kCssKeywordRight}}}}, nullptr, TextAlign,
         kCssKeywordRight},
        {"TH is bold", {{kTagTable, {}}, {kTagTr, {}}, {kTagTh, {}}}, nullptr, FontWeight, 7},
        {"TH is centred", {{kTagTable, {}}, {kTagTr, {}}, {kTagTh, {}}}, nullptr, TextAlign, kCssKeywordCenter},
        {"TH ALIGN left", {{kTagTable, {}}, {kTagTr, {}}, {kTagTh, {{kAttrAlign, kCssKeywordLeft}}}}, nullptr,
         TextAlign, kCssKeywordLeft},
        {"TD VALIGN", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {{kAttrValign, kCssKeywordBottom}}}}, nullptr,
         VerticalAlign, kCssKeywordBottom},
        {"TD VALIGN of its TR", {{kTagTable, {}}, {kTagTr, {{kAttrValign, kCssKeywordTop}}}, {kTagTd, {}}}, nullptr,
         VerticalAlign, kCssKeywordTop},
        {"TD VALIGN of its TBODY", {{kTagTable, {}}, {kTagTbody, {{kAttrValign, kCssKeywordBottom}}}, {kTagTr, {}}, {kTagTd, {}}},
         nullptr, VerticalAlign, kCssKeywordBottom},
        {"TD VALIGN of its TABLE", {{kTagTable, {{kAttrValign, kCssKeywordTop}}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr,
         VerticalAlign, kCssKeywordTop},
        {"TD VALIGN middle by default", {{kTagTable, {}}, {kTagTr, {}}, {kTagTd, {}}}, nullptr, VerticalAlign,
         kCssKeywordMiddle},
        {"a rule overrides the cell's look", bordered, u"border-left: 5px dashed", LeftBorder,
         SideValue(kCssKeywordDashed, 5)},
    });
}

// SCROLLDELAY has three outcomes: 100 is taken as it is, 10 is raised to the minimum of 40, and 0
// keeps the default 85 and is not raised to 40. An upward MARQUEE needs a height of its own and
// gets 200 when none is given.
TEST_F(PresentationalAttributesTest, MarqueesAndFormControls) {
    // Control fonts replace the inherited one. BUTTON expects size 11, weight 7, style 2 and face
    // 3, each unlike ordinary text, so a value leaking from the parent would show; a submit INPUT
    // shares that size. A text INPUT has size 13 and no font mark, as its font equals the
    // parent's. SELECT has no control font and keeps the parent's weight of 4. An INPUT without
    // TYPE again counts as text.
    Check({
        {"MARQUEE", {{kTagMarquee, {}}}, nullptr, Display, kCssKeywordWapMarquee},
        {"MARQUEE hides its overflow", {{kTagMarquee, {}}}, nullptr, Overflow, kCssKeywordHidden},
        {"MARQUEE DIRECTION", {{kTagMarquee, {{kAttrDirection, kKeywordRight}}}}, nullptr, MarqueeDirection, 129},
        {"MARQUEE DIRECTION up", {{kTagMarquee, {{kAttrDirection, kKeywordUp}}}}, nullptr, MarqueeDirection,
         kKeywordUp},
        {"an upward MARQUEE is 200 high", {{kTagMarquee, {{kAttrDirection, kKeywordUp}}}}, nullptr, Height, 200},
        {"BEHAVIOR SLIDE", {{kTagMarquee, {{kAttrBehavior, kKeywordSlide}}}}, nullptr, MarqueeStyle,
         kCssKeywordSlide},
        {"BEHAVIOR ALTERNATE", {{kTagMarquee, {{kAttrBehavior, kKeywordAlternate}}}}, nullptr, MarqueeStyle,
         kCssKeywordAlternate},
        {"SCROLLDELAY", {{kTagMarquee, {{kAttrScrolldelay, 100}}}}, nullptr, MarqueeSpeed, 100},
        {"SCROLLDELAY at least 40", {{kTagMarquee, {{kAttrScrolldelay, 10}}}}, nullptr, MarqueeSpeed, 40},
        {"SCROLLDELAY 0 keeps 85", {{kTagMarquee, {{kAttrScrolldelay, 0}}}}, nullptr, MarqueeSpeed, 85},
        {"LOOP", {{kTagMarquee, {{kAttrLoop, 3}}}}, nullptr, MarqueeLoop, 3},
        {"LOOP -1 by default", {{kTagMarquee, {}}}, nullptr, MarqueeLoop, -1},
        {"MARQUEE BGCOLOR", {{kTagMarquee, {{kAttrBgcolor, 0x010203}}}}, nullptr, BackgroundColor, 0x010203},
        {"INPUT is black", {{kTagInput, {}}}, nullptr, Color, 0},
        {"INPUT DISABLED is grey", {{kTagInput, {{kAttrDisabled, 1}}}}, nullptr, Color, 0x808080},
        {"INPUT draws its own border", {{kTagInput, {}}}, nullptr, LeftBorder, SideValue(kControlBorderStyle, 2)},
        {"INPUT text has vertical paddings", {{kTagInput, {}}}, nullptr, PaddingTop, 1},
        {"INPUT submit has horizontal paddings", {{kTagInput, {{kAttrType, kInputSubmit}}}}, nullptr, PaddingLeft, 8},
        {"INPUT checkbox in the middle", {{kTagInput, {{kAttrType, kInputCheckbox}}}}, nullptr, VerticalAlign,
         kCssKeywordMiddle},
        {"INPUT text at the text bottom", {{kTagInput, {}}}, nullptr, VerticalAlign, kCssKeywordTextBottom},
        {"INPUT file has no border", {{kTagInput, {{kAttrType, kInputFile}}}}, nullptr, Frame, 0},
        {"INPUT image ALIGN floats", {{kTagInput, {{kAttrType, kInputImage}, {kAttrAlign, kCssKeywordRight}}}},
         nullptr, FloatSide, kCssKeywordRight},
        {"INPUT image HSPACE", {{kTagInput, {{kAttrType, kInputImage}, {kAttrHspace, 7}}}}, nullptr, MarginLeft, 7},
        {"TEXTAREA", {{kTagTextarea, {}}}, nullptr, LeftBorder, SideValue(kControlBorderStyle, 2)},
        {"SELECT", {{kTagSelect, {}}}, nullptr, VerticalAlign, kCssKeywordTextBottom},
        {"BUTTON", {{kTagButton, {}}}, nullptr, Display, kCssKeywordInlineBlock},
        {"BUTTON centres", {{kTagButton, {}}}, nullptr, TextAlign, kCssKeywordCenter},
        {"BUTTON paddings", {{kTagButton, {}}}, nullptr, PaddingLeft, 8},
        {"BUTTON takes its control font's size", {{kTagButton, {}}}, nullptr, FontSize, 11},
        {"BUTTON takes its control font's weight", {{kTagButton, {}}}, nullptr, FontWeight, 7},
        {"BUTTON takes its control font's style", {{kTagButton, {}}}, nullptr, FontStyle, 2},
        {"BUTTON takes its control font's face", {{kTagButton, {}}}, nullptr, FontNumber, 3},
        {"BUTTON's font differs from its parent's", {{kTagButton, {}}}, nullptr, FontFlag, kSpecifiedFont},
        {"INPUT submit takes the button font", {{kTagInput, {{kAttrType, kInputSubmit}}}}, nullptr, FontSize, 11},
        {"INPUT text takes the input font", {{kTagInput, {}}}, nullptr, FontSize, 13},
        {"an input font equal to the parent's", {{kTagInput, {}}}, nullptr, FontFlag, 0},
        {"SELECT without a control font keeps its parent's", {{kTagSelect, {}}}, nullptr, FontWeight, 4},
    });
}

}  // namespace
}  // namespace velka
