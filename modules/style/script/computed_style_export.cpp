/*
 * Answers a script's question for one computed property by building a fresh declaration from
 * cascaded values and laid-out boxes. ExportComputedStyle hides visited links, runs the pending
 * layout, picks the node that stands for the pseudo-element and builds its cascade chain. It then
 * hands a ComputedRead to Answer, which tries four property groups in turn. The order matters:
 * generated nodes and box sizes come from layout, and the values read live in the chain, so the
 * answer is built before the chain is deleted. ResolveLengthToPixels is a separate entry that
 * builds a chain just for font-relative lengths.
 */
#include "style/script/computed_style_export.h"

#include "core/containers/list_head.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "platform/graphics/color_value.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_element.h"
#include "style/values/css_lengths.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The pseudo kinds layout gives the elements it generates.
constexpr int kBeforeElementKind = 1;
constexpr int kAfterElementKind = 2;
constexpr int kFirstLetterElementKind = 4;

// The cursor code that takes the cursor of the level above, and the style
// code of a border side that inherits its style.
constexpr int kAutoCursor = 20;
// The border record stores the plain inherit keyword as a side's style, so ResolvedBorderStyle can
// compare the stored code with this value directly.
constexpr int kInheritedBorderStyle = kCssKeywordInherit;

// Text decoration bits of the computed record and the keyword bits the
// writer names.
constexpr int kUnderlineBit = 1;
constexpr int kLineThroughBit = 2;
constexpr int kOverlineBit = 4;
constexpr int kBlinkBit = 8;

// The unset maximum of a 16-bit size.
constexpr int kNoMaximum = 0x7FFF;

// Links are matched as unvisited while a script reads the computed style,
// so that no value tells which links were visited; the state before comes
// back when the read ends.
class UnvisitedLinks {
public:
    // The earlier state is read in the initializer list, before the body changes it; reading it
    // after the call would lose what has to be restored.
    UnvisitedLinks(DocumentTree* tree, MarkupElement* element)
        : tree_(tree), element_(element), was_hidden_(tree->StyleSources().visited_hidden) {
        tree_->SetVisitedHidden(true, element_);
    }
    // Puts back the saved state, not a fixed false, so a read that starts while links are already
    // hidden leaves them hidden.
    ~UnvisitedLinks() { tree_->SetVisitedHidden(was_hidden_, element_); }
    // A copy would run the destructor a second time and could set the old state again while
    // another read still relies on links being hidden.
    UnvisitedLinks(const UnvisitedLinks&) = delete;
    UnvisitedLinks& operator=(const UnvisitedLinks&) = delete;

private:
    DocumentTree* tree_;
    MarkupElement* element_;
    bool was_hidden_;
};

// A declaration made by a list factory in a list of its own and taken out
// of it: null when memory runs out.
template <typename Add>
CssDeclaration* MakeDeclaration(int property, Add add) {
    // Both pointers start as null and live outside the try block, so the code after it can tell
    // whether a list was made and what to return.
    CssDeclarationList* list = nullptr;
    CssDeclaration* made = nullptr;
    try {
        list = CssDeclarationList::CreateOrThrow();
        add(list);
        // Taking the declaration out detaches it from the list, so it outlives the release below.
        // The property given here has to be the one that the add callback used.
        made = list->Take(property);
    } catch (int) {
        // Failures arrive as thrown ints. They end here as a null result, so callers of these
        // helpers test a pointer and need no handler of their own.
        made = nullptr;
    }
    // Runs after success and failure alike; the list is null only when creating it was what
    // failed.
    if (list) list->Release();
    return made;
}

CssDeclaration* Keyword(int property, int keyword) {
    return MakeDeclaration(property, [&](CssDeclarationList* list) { AddKeywordDecl(list, property, keyword, false); });
}

CssDeclaration* Long(int property, std::int32_t value) {
    return MakeDeclaration(property, [&](CssDeclarationList* list) { AddLongDecl(list, property, value, false); });
}

CssDeclaration* Number(int property, float value, int unit) {
    return MakeDeclaration(property,
                           [&](CssDeclarationList* list) { AddNumberDecl(list, property, value, unit, false); });
}

// Turns a whole number of pixels into the float that number declarations hold. Most sizes in the
// answers below pass through here.
CssDeclaration* Pixels(int property, int value) {
    return Number(property, static_cast<float>(value), kCssUnitPx);
}

// Both numbers carry the pixel unit, so callers must have turned percentages into pixels first, as
// BackgroundPosition does.
CssDeclaration* PixelPair(int property, int first, int second) {
    return MakeDeclaration(property, [&](CssDeclarationList* list) {
        AddNumberPairDecl(list, property, static_cast<float>(first), static_cast<float>(second), kCssUnitPx,
                          kCssUnitPx, false);
    });
}

// A URL, or "none" without one.
CssDeclaration* UrlOrNone(int property, const char16_t* url) {
    // Only a null pointer means that there is no image; it is tested first because the length loop
    // below reads through the pointer.
    if (!url) return Keyword(property, kCssKeywordNone);
    int length = 0;
    while (url[length]) ++length;
    // The length counts 16-bit units without the terminator. The last flag marks the text as a
    // URL; the page name in AnswerLayout passes false there.
    return MakeDeclaration(property,
                           [&](CssDeclarationList* list) { AddStringDecl(list, property, url, length, false, true); });
}

// A copy of a generated-content declaration, or "none" for anything else.
CssDeclaration* GenContentOrNone(int property, const CssDeclaration* value) {
    // The kind is checked before the generated content is read, so a missing value and a
    // declaration of some other kind, such as a keyword, both answer "none".
    if (!value || value->GetKind() != CssDeclaration::kGenContent) return Keyword(property, kCssKeywordNone);
    return CreateGenContentDecl(property, value->GetGenContent(), value->GetCount(), true);
}

// The node whose style stands for the pseudo-element: the generated before
// or after element (through the anonymous wrappers layout put around it),
// or the text shown by the first-letter element; null when there is none.
MarkupElement* GeneratedChild(MarkupElement* element, bool before) {
    // The before element can only be at the front of the children and the after element at the
    // back, so a walk down one edge is enough.
    MarkupElement* child = before ? element->FirstChildElement() : element->LastChildElement();
    // Descends only through nodes that layout inserted and that have no pseudo kind. The first
    // node that is author content or a pseudo-element stops the walk, so a generated child
    // belonging to a nested author element is not mistaken for this one's.
    while (child && child->InsertedBy() == kInsertedByLayout && !child->PseudoElementKind())
        child = before ? child->FirstChildElement() : child->LastChildElement();
    const int kind = before ? kBeforeElementKind : kAfterElementKind;
    // The kind must match exactly: an edge node of another kind, an author node or an empty edge
    // all give null.
    return child && child->PseudoElementKind() == kind ? child : nullptr;
}

// Walks the subtree in document order and returns the first text whose direct parent is a
// first-letter element. The text itself is returned, not that parent.
MarkupElement* FirstLetterText(MarkupElement* element) {
    // The first node past the subtree bounds the walk. It is null when nothing follows the
    // element, and then the null test on node ends the loop.
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* node = element->Next(); node && node != end; node = node->Next()) {
        auto* text = static_cast<MarkupElement*>(node);
        MarkupElement* parent = text->ParentElement();
        if (text->IsTextNode() && parent && parent->PseudoElementKind() == kFirstLetterElementKind) return text;
    }
    return nullptr;
}

// Chooses the node to cascade for. Before and after need the element's matching rules flag as well
// as a generated child; null makes the whole export answer null. Other pseudo values, first-line
// among them, keep the element, and ExportComputedStyle treats the first line separately.
MarkupElement* StyledNode(MarkupElement* element, int pseudo) {
    switch (pseudo) {
    case kCssPseudoBefore:
        return element->Flags() & kElementBeforeRulesFlag ? GeneratedChild(element, true) : nullptr;
    case kCssPseudoAfter:
        return element->Flags() & kElementAfterRulesFlag ? GeneratedChild(element, false) : nullptr;
    case kCssPseudoFirstLetter: return FirstLetterText(element);
    default: return element;
    }
}

// What one read sees: the node whose box gives sizes, its tree, the
// properties read and the level they belong to (for values taken from the
// levels above).
struct ComputedRead {
    MarkupElement* node;
    DocumentTree* tree;
    // Serves as the starting point for walks to the levels above; the level's own values are read
    // through props, which may be a different record.
    const CascadeEntry* level;
    // A reference into the cascade level, either its live properties or its saved first-line copy.
    // It is valid only until the chain is deleted.
    const CascadedProps& props;

    LayoutBoxFace* Box() const { return BoxFaceOf(node); }
    // Without a box the size is 0, so width and height still answer "0px" for an element that
    // layout did not place, whereas an automatic offset answers null.
    int BoxWidth() const { return Box() ? Box()->GetWidth() : 0; }
    int BoxHeight() const { return Box() ? Box()->GetHeight() : 0; }
    // The border box in document pixels; false without a box.
    bool Rectangle(ElementRectangle& out) const { return node->GetBoxRectangle(tree, BoxRectangleKind::kBorder, out); }
};

// An offset in pixels; an automatic one is the edge of the element's box.
template <typename Edge>
CssDeclaration* Offset(const ComputedRead& read, int property, std::int32_t value, bool automatic, Edge edge) {
    // A set offset is reported as stored, without a box. For an automatic left and a border box
    // starting at 120, the edge callback picks 120 and the answer is 120px.
    if (!automatic) return Pixels(property, value);
    ElementRectangle rectangle;
    if (!read.Rectangle(rectangle)) return nullptr;
    return Pixels(property, edge(rectangle));
}

// Maps the stored cursor codes to keywords. Codes 0 and 3 share the pointer keyword, and a code
// with no case of its own becomes the default keyword.
int CursorKeyword(std::int32_t cursor) {
    switch (cursor) {
    case 0:
    case 3: return kCssKeywordPointer;
    case 1: return kCssKeywordCrosshair;
    case 4: return kCssKeywordMove;
    case 5: return kCssKeywordEResize;
    case 6: return kCssKeywordNeResize;
    case 7: return kCssKeywordNwResize;
    case 8: return kCssKeywordNResize;
    case 9: return kCssKeywordSeResize;
    case 10: return kCssKeywordSwResize;
    case 11: return kCssKeywordSResize;
    case 12: return kCssKeywordWResize;
    case 13: return kCssKeywordText;
    case 14: return kCssKeywordWait;
    case 15: return kCssKeywordHelp;
    case 19: return kCssKeywordProgress;
    default: return kCssKeywordDefault;
    }
}

// The cursor of the level, or of the nearest level above whose cursor is
// not automatic; "default" when every one is.
int ResolvedCursor(const ComputedRead& read) {
    // Starts from props, so the first line's own cursor counts, and then reads the regular
    // properties of the levels above. The walk stops at the first cursor that is not automatic.
    std::int32_t cursor = read.props.cursor;
    for (const CascadeEntry* level = read.level->Shallower(); cursor == kAutoCursor && level;
         level = level->Shallower())
        cursor = level->properties.cursor;
    return cursor == kAutoCursor ? kCssKeywordDefault : CursorKeyword(cursor);
}

// The style of a border side, taken from the nearest level above where it
// inherits; "none" when no level gives one.
template <typename Side>
int ResolvedBorderStyle(const ComputedRead& read, Side side) {
    // The side callback picks one of the four sides and is applied to each level in turn, so one
    // walk serves all of them. For example, a left style that inherits twice takes the left style
    // of the second level up.
    int style = side(read.props.border).style;
    for (const CascadeEntry* level = read.level->Shallower(); style == kInheritedBorderStyle && level;
         level = level->Shallower())
        style = side(level->properties.border).style;
    return style == kInheritedBorderStyle ? kCssKeywordNone : style;
}

// The two bit orders differ, so a shift would not do: underline with line-through is 1 | 2 = 3 and
// becomes 0x10 | 0x40 = 0x50, while 3 shifted by four would name underline and overline. The
// caller handles 0 itself, as "none".
int DecorationKeywordBits(int decoration) {
    int bits = 0;
    if (decoration & kUnderlineBit) bits |= 0x10;
    if (decoration & kOverlineBit) bits |= 0x20;
    if (decoration & kLineThroughBit) bits |= 0x40;
    if (decoration & kBlinkBit) bits |= 0x80;
    return bits;
}

int TransformKeyword(int transform) {
    switch (transform) {
    case 1: return kCssKeywordCapitalize;
    case 2: return kCssKeywordUppercase;
    case 3: return kCssKeywordLowercase;
    default: return kCssKeywordNone;
    }
}

// The range test relies on the keywords from baseline to text-bottom having consecutive codes in
// the vocabulary; top and bottom lie outside that test and are compared by themselves.
bool IsVerticalAlignKeyword(int code) {
    return code == kCssKeywordTop || code == kCssKeywordBottom ||
           (code >= kCssKeywordBaseline && code <= kCssKeywordTextBottom);
}

// Reports the line height in whole pixels. A stored -1500 with a 16px font gives 1500 * 16 / 1000
// = 24px; a positive value is in thousandths of a pixel, so 18500 gives 18px, the fraction being
// cut off.
CssDeclaration* LineHeight(const CascadedProps& props) {
    // The marker for "normal" is tested before any arithmetic, because it shares the field with
    // real heights and would otherwise be reported as a length.
    if (props.line_height == CascadedProps::kNormalLineHeight) return Keyword(kCssPropertyLineHeight, kCssKeywordNormal);
    // A multiplier is kept negative, in thousandths of the font size.
    const long long pixels = props.line_height < 0
                                 ? -static_cast<long long>(props.line_height) * props.font_size / 1000
                                 : props.line_height / 1000;
    return Pixels(kCssPropertyLineHeight, static_cast<int>(pixels));
}

// Percentages are taken of the box size and cut to whole pixels: 50 with a box 200 wide gives 200
// * 50 * 0.01 = 100. Without a box the size is 0 and so is the result. Lengths pass through
// unchanged.
CssDeclaration* BackgroundPosition(const ComputedRead& read) {
    const BackgroundProperties& background = read.props.background;
    int x = background.horizontal_position;
    int y = background.vertical_position;
    if (background.horizontal_is_percentage) x = static_cast<int>(read.BoxWidth() * x * 0.01);
    if (background.vertical_is_percentage) y = static_cast<int>(read.BoxHeight() * y * 0.01);
    return PixelPair(kCssPropertyBackgroundPosition, x, y);
}

CssDeclaration* Clip(const CascadedProps& props) {
    // Each side is compared with the automatic marker of its own width: the 32-bit one for top and
    // bottom, the 16-bit one for left and right. A side that matches is reported as 0.
    auto side = [](std::int32_t value, std::int32_t automatic) {
        return value == automatic || value == CascadedProps::kAutoZIndex ? 0.0f : static_cast<float>(value);
    };
    // The numbers go in the order top, right, bottom, left.
    const float numbers[4] = {side(props.clip_top, CascadedProps::kAuto32), side(props.clip_right, CascadedProps::kAuto16),
                              side(props.clip_bottom, CascadedProps::kAuto32),
                              side(props.clip_left, CascadedProps::kAuto16)};
    const std::uint16_t units[4] = {kCssUnitPx, kCssUnitPx, kCssUnitPx, kCssUnitPx};
    return MakeDeclaration(kCssPropertyClip, [&](CssDeclarationList* list) {
        AddNumberQuadDecl(list, kCssPropertyClip, units, numbers, false);
    });
}

CssDeclaration* Maximum(int property, std::int16_t value) {
    // A negative value and the unset maximum both mean that there is no limit. Zero is a real
    // limit and is reported as 0px.
    if (value < 0 || value == kNoMaximum) return Keyword(property, kCssKeywordNone);
    return Pixels(property, value);
}

CssDeclaration* FontFamily(const CascadedProps& props) {
    // The answer names one font, the one stored in the properties, as a list with a single entry;
    // the author's list of families is not reported.
    const auto entry = static_cast<std::uint16_t>(props.font_number);
    return CreateFontListDecl(kCssPropertyFontFamily, &entry, 1);
}

// The answers of the properties of the element's box and position.
CssDeclaration* AnswerBox(const ComputedRead& read, int property) {
    const CascadedProps& p = read.props;
    switch (property) {
    case kCssPropertyTop:
        return Offset(read, property, p.top, p.top == CascadedProps::kAuto32, [](const ElementRectangle& r) { return r.top; });
    case kCssPropertyLeft:
        return Offset(read, property, p.left, p.left == CascadedProps::kAuto16,
                      [](const ElementRectangle& r) { return r.left; });
    // The right edge as a coordinate of the page, as the box is placed.
    case kCssPropertyRight:
        return Offset(read, property, p.right, p.right == CascadedProps::kAuto16,
                      [](const ElementRectangle& r) { return r.right; });
    case kCssPropertyBottom:
        return Offset(read, property, p.bottom, p.bottom == CascadedProps::kAuto32,
                      [](const ElementRectangle& r) { return r.bottom; });
    // Width and height are read from the laid-out box, so they come out in pixels even where the
    // style gave a percentage or left them automatic.
    case kCssPropertyWidth: return Pixels(property, read.BoxWidth());
    case kCssPropertyHeight: return Pixels(property, read.BoxHeight());
    case kCssPropertyClip: return Clip(p);
    case kCssPropertyMaxWidth: return Maximum(property, p.max_width);
    case kCssPropertyMaxHeight: return Maximum(property, p.max_height);
    case kCssPropertyMinWidth: return Pixels(property, p.min_width);
    case kCssPropertyMinHeight: return Pixels(property, p.min_height);
    case kCssPropertyMarginTop: return Pixels(property, p.margin_top);
    case kCssPropertyMarginLeft: return Pixels(property, p.margin_left);
    case kCssPropertyMarginRight: return Pixels(property, p.margin_right);
    case kCssPropertyMarginBottom: return Pixels(property, p.margin_bottom);
    case kCssPropertyPaddingTop: return Pixels(property, p.padding_top);
    case kCssPropertyPaddingLeft: return Pixels(property, p.padding_left);
    case kCssPropertyPaddingRight: return Pixels(property, p.padding_right);
    case kCssPropertyPaddingBottom: return Pixels(property, p.padding_bottom);
    case kCssPropertyZIndex:
        // The automatic marker shares the field with real numbers, so it is tested before the
        // value is written out as an integer.
        return p.z_index == CascadedProps::kAutoZIndex ? Keyword(property, kCssKeywordAuto) : Long(property, p.z_index);
    case kCssPropertyBackgroundPosition: return BackgroundPosition(read);
    default: return nullptr;
    }
}

// The answers of the border and outline properties.
CssDeclaration* AnswerBorder(const ComputedRead& read, int property) {
    const BorderProperties& b = read.props.border;
    switch (property) {
    // Colours go through MakeColorDecl because the stored number may be a marker or a reference to
    // a named or system colour.
    case kCssPropertyBorderTopColor: return MakeColorDecl(property, b.top.color);
    case kCssPropertyBorderLeftColor: return MakeColorDecl(property, b.left.color);
    case kCssPropertyBorderRightColor: return MakeColorDecl(property, b.right.color);
    case kCssPropertyBorderBottomColor: return MakeColorDecl(property, b.bottom.color);
    case kCssPropertyBorderTopStyle:
        return Keyword(property, ResolvedBorderStyle(read, [](const BorderProperties& s) { return s.top; }));
    case kCssPropertyBorderLeftStyle:
        return Keyword(property, ResolvedBorderStyle(read, [](const BorderProperties& s) { return s.left; }));
    case kCssPropertyBorderRightStyle:
        return Keyword(property, ResolvedBorderStyle(read, [](const BorderProperties& s) { return s.right; }));
    case kCssPropertyBorderBottomStyle:
        return Keyword(property, ResolvedBorderStyle(read, [](const BorderProperties& s) { return s.bottom; }));
    case kCssPropertyBorderTopWidth: return Pixels(property, b.top.width);
    case kCssPropertyBorderLeftWidth: return Pixels(property, b.left.width);
    case kCssPropertyBorderRightWidth: return Pixels(property, b.right.width);
    case kCssPropertyBorderBottomWidth: return Pixels(property, b.bottom.width);
    case kCssPropertyOutlineColor: return MakeColorDecl(property, read.props.outline_color);
    case kCssPropertyOutlineStyle: return Keyword(property, read.props.outline_style);
    case kCssPropertyOutlineWidth: return Pixels(property, read.props.outline_width);
    case kCssPropertyBorderSpacing:
        return PixelPair(property, read.props.border_spacing_x, read.props.border_spacing_y);
    case kCssPropertyBorderCollapse: return Keyword(property, read.props.border_collapse);
    default: return nullptr;
    }
}

// The answers of the text, font, list and background properties.
CssDeclaration* AnswerText(const ComputedRead& read, int property) {
    const CascadedProps& p = read.props;
    switch (property) {
    case kCssPropertyColor: return MakeColorDecl(property, p.color);
    case kCssPropertyFontSize: return Pixels(property, p.font_size);
    // Only the stored value 1 is normal; each other value is reported as italic.
    case kCssPropertyFontStyle: return Keyword(property, p.font_style == 1 ? kCssKeywordNormal : kCssKeywordItalic);
    case kCssPropertyFontWeight: return Number(property, p.font_weight, kCssUnitNumber);
    case kCssPropertyFontFamily: return FontFamily(p);
    case kCssPropertyFontVariant: return Keyword(property, p.font_variant);
    // Font stretch and size adjust have fixed answers that do not depend on the element.
    case kCssPropertyFontStretch: return Keyword(property, kCssKeywordNormal);
    case kCssPropertyFontSizeAdjust: return Keyword(property, kCssKeywordNone);
    case kCssPropertyLineHeight: return LineHeight(p);
    case kCssPropertyTextAlign: return Keyword(property, p.text_align);
    case kCssPropertyTextIndent: return Pixels(property, p.text_indent);
    case kCssPropertyTextTransform: return Keyword(property, TransformKeyword(p.text_transform));
    case kCssPropertyTextDecoration:
        return Keyword(property, p.text_decoration ? DecorationKeywordBits(p.text_decoration) : kCssKeywordNone);
    case kCssPropertyVerticalAlign:
        // The field holds either a keyword code or something else; when it is no known keyword,
        // the alignment is a length kept in the separate offset field.
        return IsVerticalAlignKeyword(p.vertical_align) ? Keyword(property, p.vertical_align)
                                                        : Pixels(property, p.vertical_align_offset);
    // Word spacing is kept in 256ths of a pixel.
    case kCssPropertyWordSpacing: return Pixels(property, p.word_spacing >> 8);
    case kCssPropertyLetterSpacing: return Pixels(property, p.letter_spacing);
    case kCssPropertyWhiteSpace: return Keyword(property, p.white_space);
    case kCssPropertyListStyleType: return Keyword(property, p.list_style_type);
    case kCssPropertyListStylePosition: return Keyword(property, p.list_style_position);
    case kCssPropertyListStyleImage: return UrlOrNone(property, p.list_style_image);
    case kCssPropertyBackgroundColor: return MakeColorDecl(property, p.background.color);
    case kCssPropertyBackgroundImage: return UrlOrNone(property, p.background.image);
    case kCssPropertyBackgroundRepeat: return Keyword(property, p.background.repeat);
    case kCssPropertyBackgroundAttachment: return Keyword(property, p.background.attachment);
    case kCssPropertyQuotes: return GenContentOrNone(property, p.quotes);
    case kCssPropertyContent: return GenContentOrNone(property, p.content);
    case kCssPropertyCounterReset: return GenContentOrNone(property, p.counter_reset);
    case kCssPropertyCounterIncrement: return GenContentOrNone(property, p.counter_increment);
    default: return nullptr;
    }
}

// The answers of the layout keywords and the paged-media properties.
CssDeclaration* AnswerLayout(const ComputedRead& read, int property) {
    const CascadedProps& p = read.props;
    switch (property) {
    case kCssPropertyDisplay: return Keyword(property, p.display);
    case kCssPropertyFloat: return Keyword(property, p.float_side);
    case kCssPropertyClear: return Keyword(property, p.clear);
    case kCssPropertyPosition: return Keyword(property, p.position);
    case kCssPropertyOverflow: return Keyword(property, p.overflow);
    case kCssPropertyVisibility: return Keyword(property, p.visibility);
    case kCssPropertyCursor: return Keyword(property, ResolvedCursor(read));
    case kCssPropertyEmptyCells: return Keyword(property, p.empty_cells);
    case kCssPropertyTableLayout: return Keyword(property, p.table_layout);
    case kCssPropertyCaptionSide: return Keyword(property, p.caption_side);
    case kCssPropertyPageBreakAfter: return Keyword(property, p.page_break_after);
    case kCssPropertyPageBreakBefore: return Keyword(property, p.page_break_before);
    case kCssPropertyPageBreakInside: return Keyword(property, p.page_break_inside);
    case kCssPropertyWidows: return Long(property, p.widows);
    case kCssPropertyOrphans: return Long(property, p.orphans);
    case kCssPropertySize: return Keyword(property, kCssKeywordPortrait);
    case kCssPropertyMarks: return Keyword(property, kCssKeywordNone);
    case kCssPropertyPage: {
        // A null page name means automatic, and the test also guards the length loop below.
        if (!p.page) return Keyword(property, kCssKeywordAuto);
        int length = 0;
        while (p.page[length]) ++length;
        return MakeDeclaration(property,
                               [&](CssDeclarationList* list) { AddStringDecl(list, property, p.page, length, false, false); });
    }
    default: return nullptr;
    }
}

CssDeclaration* Answer(const ComputedRead& read, int property) {
    // No property appears in two groups, so the order of the groups does not change the result. A
    // group returns null both for a property it does not know and for an answer it could not
    // build; the others are still tried and the result is null.
    for (auto answer : {AnswerBox, AnswerBorder, AnswerText, AnswerLayout})
        if (CssDeclaration* made = answer(read, property)) return made;
    return nullptr;
}

CssResolution ResolutionOf(DocumentTree* tree) {
    LayoutDocument* document = LayoutDocumentOfTree(tree);
    // A tree without a layout document gets a default resolution, so lengths can still be
    // converted.
    return document ? document->GetStyleFacts().resolution : CssResolution();
}

}  // namespace

CssDeclaration* MakeColorDecl(int property, std::int32_t color) {
    // The value -1 must be tested before the bit masks below: all its bits are set, so it would
    // pass for a system or named colour. The text colour answers 0 for it, every other property
    // "transparent".
    if (color == -1) return property == kCssPropertyColor ? Long(property, 0) : Keyword(property, kCssKeywordTransparent);
    if (color == kNoColor) return Keyword(property, kCssKeywordTransparent);
    if (color == kInvertColor) return Keyword(property, kCssKeywordInvert);
    // References are replaced by the actual colour value, so a script gets a number and not an
    // internal code.
    if (color & (kSystemColorBit | kNamedColorBit)) color = ResolveColor(color);
    return Long(property, color);
}

// Returns a new declaration for the caller, or null when the arguments are out of range, the
// pseudo-element does not exist, the property has no answer or memory runs out.
CssDeclaration* ExportComputedStyle(MarkupElement* element, int property, int pseudo, DocumentTree* tree) {
    if (!element || !tree || property < 0 || property >= kCssPropertyCount) return nullptr;
    // Placed after the argument checks because the constructor uses the tree. It lives until the
    // function returns, so the layout, the cascade and the answer all run with visited links
    // hidden, and each later return restores the state.
    UnvisitedLinks unvisited(tree, element);
    // Sizes and offsets come from the boxes, and pseudo-elements exist
    // only once the element is laid out: the pending layout runs first (it
    // lays nothing out when nothing changed). A layout that fails leaves
    // the boxes as they were.
    if (DocumentHooks* document = tree->Document()) (void)document->RunPendingLayout();
    MarkupElement* node = StyledNode(element, pseudo);
    // A pseudo-element that was not generated has no computed style; nothing has been built yet,
    // so there is no chain to delete.
    if (!node) return nullptr;
    LayoutDocument* document = LayoutDocumentOfTree(tree);
    if (DrawingDevice* device = document ? document->GetDrawingDevice() : nullptr) device->ResetFontAndColor();
    ListHead chain;
    bool rebuilt = false;
    // The level returned belongs to the chain, which has to stay alive for as long as the level or
    // its properties are read.
    CascadeEntry* level = BuildCascadeChain(node, chain, nullptr, tree, document, rebuilt);
    CssDeclaration* answer = nullptr;
    // The first line has no node of its own, so its values are recomputed on the element's level.
    // If saving or recomputing fails, the answer stays null and the regular properties are not
    // used in its place.
    if (level && pseudo == kCssPseudoFirstLine) {
        // The first line's properties, computed into the level's saved copy.
        if (level->SaveProperties(true) && level->RecomputeSavedProperties(tree))
            answer = Answer(ComputedRead{node, tree, level, *level->saved_props}, property);
    } else if (level) {
        answer = Answer(ComputedRead{node, tree, level, level->properties}, property);
    }
    // Comes after the answer is built, since ComputedRead refers to properties inside the chain.
    // It is reached when no level was built too.
    chain.DeleteAll();
    return answer;
}

int ResolveLengthToPixels(MarkupElement* element, const CssDeclaration& declaration, DocumentTree* tree,
                          bool horizontal) {
    // Anything other than a number declaration, a keyword for instance, counts as 0 pixels, as
    // does a missing element.
    if (!element || declaration.GetKind() != CssDeclaration::kNumber) return 0;
    const int unit = declaration.GetValueUnit(0);
    // Both bases stay 0 unless the unit needs one and it can be found, so a percentage on an
    // element without a parent is converted against 0.
    int em_base = 0;
    int percentage_base = 0;
    MarkupElement* parent = element->ParentElement();
    // Font-relative lengths use the parent's font size, and a plain number takes the same path:
    // for 2em under a 16px parent, the base passed on is 16. The chain is built only for these
    // units, which spares other lengths a full cascade.
    if (parent && (unit == kCssUnitNumber || unit == kCssUnitEm || unit == kCssUnitEx)) {
        ListHead chain;
        bool rebuilt = false;
        if (const CascadeEntry* level = BuildCascadeChain(parent, chain, nullptr, tree, LayoutDocumentOfTree(tree), rebuilt))
            em_base = level->properties.font_size;
        // The font size has been copied into em_base by now, so the chain can go before the
        // conversion.
        chain.DeleteAll();
    } else if (parent && unit == kCssUnitPercent) {
        MarkupElement* container = FindContainerElement(element, false, false, false);
        // The direction picks the side of the container's box: with a box of 400 by 300, a
        // horizontal percentage is based on 400 and a vertical one on 300. Without a box the base
        // stays 0.
        if (LayoutBoxFace* box = BoxFaceOf(container)) percentage_base = horizontal ? box->GetWidth() : box->GetHeight();
    }
    return ConvertLength(ResolutionOf(tree), declaration.GetValues(0), unit, horizontal, percentage_base, em_base);
}

}  // namespace velka
