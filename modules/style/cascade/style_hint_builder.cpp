/*
 * Turns the winning declarations of one element into a flat array of compact hints. A single
 * writer goes through the property groups in a fixed order; a group without a winner adds nothing,
 * and the others pack keyword codes, numbers and colours into a 32-bit value with a few flag bits,
 * or attach a pointer. Groups of lengths are handed to ApplyShorthandHints, which appends to the
 * same array and advances the same count. The caller must provide room for all the hints one
 * element can produce, and must keep the declarations alive while the hints point to them.
 */
#include "style/cascade/style_hint_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/graphics/color_value.h"
#include "style/cascade/css_property_winners.h"
#include "style/cascade/hint_small_codes.h"
#include "style/cascade/numeric_hints.h"
#include "style/cascade/style_font_queries.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/values/css_lengths.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The decoration bits of a declaration (underline 0x10, overline 0x20,
// line-through 0x40, blink 0x80) as the box hint keeps them (underline 1,
// line-through 2, overline 4, blink 8).
int DecorationHintBits(int declared) {
    // The bits are reordered as well as shifted: underline with line-through, 0x50, becomes 3,
    // while underline with overline, 0x30, becomes 5.
    return (declared & 0x10 ? 1 : 0) | (declared & 0x40 ? 2 : 0) | (declared & 0x20 ? 4 : 0) | (declared & 0x80 ? 8 : 0);
}

// The keyword of a keyword declaration, 0 for none or another kind.
int KeywordOf(const CssDeclaration* declaration) {
    // Null is accepted, so callers can pass a missing winner straight into a code table lookup,
    // where it arrives as keyword 0.
    return declaration && declaration->GetKind() == CssDeclaration::kKeyword ? declaration->GetKeyword() : 0;
}

bool IsKeyword(const CssDeclaration* declaration, int keyword) { return KeywordOf(declaration) == keyword; }

bool IsColorKind(const CssDeclaration* declaration) {
    // Unlike KeywordOf this does not accept null; callers rule out a missing declaration first.
    return declaration->GetKind() == CssDeclaration::kLong || declaration->GetKind() == CssDeclaration::kColor;
}

// Writes the hints of one element. The count starts at 0 and only grows, so an instance serves a
// single Run; the winners, the settings and the scratch array belong to the caller and must
// outlive it.
class HintWriter {
public:
    HintWriter(const CssPropertyWinners& winners, const StyleHintSettings& settings, HintEntry* scratch)
        : winners_(winners), settings_(settings), scratch_(scratch) {}

    int Run();

private:
    const CssDeclaration* W(int property) const { return winners_.Winner(property); }
    bool AnyWinner(std::initializer_list<int> properties) const {
        for (int property : properties)
            if (W(property)) return true;
        return false;
    }
    void Append(int code, int flags, std::uint32_t value, const void* pointer = nullptr) {
        HintEntry& entry = scratch_[count_++];
        entry.code = static_cast<std::uint8_t>(code);
        // Only nine flag bits are kept. The largest font flags, 99 hundredths with the percent
        // bit, are 199 and fit; a cursor code, shifted by one, has eight bits left.
        entry.flags = static_cast<std::uint16_t>(flags & 0x1FF);
        entry.value = static_cast<std::int32_t>(value);
        entry.pointer = pointer;
    }
    void Numeric(int group, std::initializer_list<int> properties);
    void Pair(int group, int property);

    void Box();
    void Font();
    int FontSize(int& unit_index, int& flags) const;
    int FontFamily() const;
    void BorderColorsAndStyles();
    void Outline();
    void Cursor();
    void Background();
    void Color();
    void TableAndList();
    void ZIndex();
    void Pointer(int code, int property, bool keep_none);
    void Image(int code, int property);
    void PagedMedia();
    void Marquee();

    const CssPropertyWinners& winners_;
    const StyleHintSettings& settings_;
    HintEntry* scratch_;
    int count_ = 0;
};

void HintWriter::Numeric(int group, std::initializer_list<int> properties) {
    if (!AnyWinner(properties)) return;
    // Four slots are the limit, so a group may list at most four properties. The list order
    // becomes the item order, which must be the one ApplyShorthandHints expects for the group.
    CssHintItem items[4];
    int n = 0;
    // A property without a winner still takes its slot, with a null declaration, so that the
    // others keep their positions.
    for (int property : properties) items[n++].declaration = W(property);
    ApplyShorthandHints(group, n, items, false, scratch_, count_);
}

// A group of two values given by one declaration of one or two numbers.
void HintWriter::Pair(int group, int property) {
    const CssDeclaration* declaration = W(property);
    if (!declaration) return;
    CssHintItem items[2];
    items[0].declaration = declaration;
    // Both items share the declaration when it holds two numbers; for other kinds the second item
    // stays null, which marks it as having no value of its own.
    if (declaration->GetKind() == CssDeclaration::kNumberPair) items[1].declaration = declaration;
    ApplyShorthandHints(group, 2, items, false, scratch_, count_);
}

void HintWriter::Box() {
    if (!AnyWinner({kCssPropertyTextDecoration, kCssPropertyTextAlign, kCssPropertyFloat, kCssPropertyDisplay,
                    kCssPropertyVisibility, kCssPropertyWhiteSpace, kCssPropertyClear, kCssPropertyOverflow,
                    kCssPropertyPosition, kCssPropertyBoxSizing}))
        return;
    // One winner is enough to write the whole hint; the keyword properties without a winner go
    // through their code tables as keyword 0.
    BoxHintFields box{};
    int flags = 0;
    if (const CssDeclaration* decoration = W(kCssPropertyTextDecoration)) {
        int keyword = KeywordOf(decoration);
        // Inherit and none must be tested first, because any other keyword number is read here as
        // a set of decoration bits. Inherit becomes 0x10, just above the four bits that
        // DecorationHintBits can set.
        box.decoration = keyword == kCssKeywordInherit ? 0x10 : keyword == kCssKeywordNone ? 0 : DecorationHintBits(keyword);
        // With "none" the decoration is 0, so this flag is what records that a declaration won.
        flags |= kBoxHintDecorationGiven;
    }
    box.text_align = kTextAlignCodes.Encode(KeywordOf(W(kCssPropertyTextAlign)));
    box.float_side = kFloatCodes.Encode(KeywordOf(W(kCssPropertyFloat)));
    box.display = kDisplayCodes.Encode(KeywordOf(W(kCssPropertyDisplay)));
    box.visibility = kVisibilityCodes.Encode(KeywordOf(W(kCssPropertyVisibility)));
    box.white_space = kWhiteSpaceCodes.Encode(KeywordOf(W(kCssPropertyWhiteSpace)));
    box.clear = kClearCodes.Encode(KeywordOf(W(kCssPropertyClear)));
    box.overflow = kOverflowCodes.Encode(KeywordOf(W(kCssPropertyOverflow)));
    box.position = kPositionCodes.Encode(KeywordOf(W(kCssPropertyPosition)));
    // Border-box sizing is the default outside standards mode or when the window asks for it. The
    // box-sizing keywords are applied afterwards so that they override it both ways; another
    // keyword, or no winner, leaves the default.
    box.border_box = !settings_.standards_mode || settings_.window_border_box;
    int sizing = KeywordOf(W(kCssPropertyBoxSizing));
    if (sizing == kCssKeywordBorderBox) box.border_box = true;
    if (sizing == kCssKeywordContentBox) box.border_box = false;
    Append(kHintBox, flags, static_cast<std::uint32_t>(box.Pack()));
}

// Returns the whole part of the size or one of the size markers. The unit goes out through
// unit_index, and flags receives the percent mark in bit 0 and the hundredths from bit 1 up.
int HintWriter::FontSize(int& unit_index, int& flags) const {
    const CssDeclaration* declaration = W(kCssPropertyFontSize);
    unit_index = 0;
    if (!declaration) return FontHintFields::kSizeNotGiven;
    int keyword = KeywordOf(declaration);
    if (keyword >= kCssKeywordXxSmall && keyword <= kCssKeywordXxLarge) {
        // This needs the keywords from xx-small to xx-large to be numbered consecutively. Outside
        // standards mode xx-small asks for step 1 and xx-large for step 7; in standards mode each
        // keyword asks for one step less, and step 0 counts as 1.
        int pixels = FontSizeForIndex(keyword - kCssKeywordXxSmall + (settings_.standards_mode ? 0 : 1));
        // Without a font table or a default base font the step has no pixel size, and the keyword
        // is treated as if no size were given.
        if (pixels < 0) return FontHintFields::kSizeNotGiven;
        unit_index = CssUnitToIndex(kCssUnitPx);
        return std::min(pixels, 507);
    }
    if (keyword == kCssKeywordLarger) return FontHintFields::kSizeLarger;
    if (keyword == kCssKeywordSmaller) return FontHintFields::kSizeSmaller;
    if (keyword == kCssKeywordInherit) return FontHintFields::kSizeInherit;
    if (declaration->GetKind() != CssDeclaration::kNumber) return FontHintFields::kSizeNotGiven;
    // Negative sizes count as 0.
    float number = std::max(declaration->GetValues(0), 0.0f);
    int unit = declaration->GetValueUnit(0);
    if (unit == kCssUnitPercent) {
        // A percentage is marked by the flag alone; its unit index stays 0.
        flags |= 1;
    } else {
        unit_index = CssUnitToIndex(unit);
    }
    double whole = std::floor(static_cast<double>(number));
    // A size of 12.75 returns 12 and adds 75 << 1 = 150 to the flags. For 12.999 the rounding
    // gives 100, which the clamp holds at 99, because the hundredths cannot carry into the whole
    // part already split off.
    int hundredths = std::clamp(RoundToNearest((static_cast<double>(number) - whole) * 100.0), 0, 99);
    flags |= hundredths << 1;
    // The cap is the same 507 as for the keyword sizes; it is applied before the conversion to
    // int, so a huge number cannot overflow it.
    return static_cast<int>(std::min(whole, 507.0));
}

int HintWriter::FontFamily() const {
    const CssDeclaration* declaration = W(kCssPropertyFontFamily);
    if (!declaration) return FontHintFields::kFamilyNotGiven;
    if (declaration->GetKind() == CssDeclaration::kFontList) {
        const std::uint16_t* entries = declaration->GetFontList();
        for (int i = 0; entries && i < declaration->GetCount(); ++i) {
            // An entry is either a font number or, with the flag set, a generic family keyword,
            // whose name is looked up like any family name.
            int number = entries[i];
            if (number & CssFontListDecl::kGenericFamilyFlag) {
                const char16_t* name = CssKeywordName(number & ~CssFontListDecl::kGenericFamilyFlag);
                number = name ? FindFamilyFont(name, static_cast<int>(std::char_traits<char16_t>::length(name))) : -1;
            }
            // The first entry with a valid font number wins and the rest are not looked at. An
            // unknown generic family fails this check and lets the next entry try.
            if (IsValidFontNumber(number)) return number;
        }
        return FontHintFields::kFamilyNotGiven;
    }
    // The system-font keywords name the platform's own fonts, which the
    // platform layer does not report here: they choose no family.
    return IsKeyword(declaration, kCssKeywordInherit) ? FontHintFields::kFamilyInherit
                                                      : FontHintFields::kFamilyNotGiven;
}

void HintWriter::Font() {
    if (!AnyWinner({kCssPropertyFontWeight, kCssPropertyFontStyle, kCssPropertyFontVariant, kCssPropertyFontSize,
                    kCssPropertyFontFamily}))
        return;
    FontHintFields font{};
    // This marker stays in place when the weight has no winner, or one that is neither a number
    // nor one of the three keywords below.
    font.weight = FontHintFields::kWeightNotGiven;
    if (const CssDeclaration* weight = W(kCssPropertyFontWeight)) {
        switch (KeywordOf(weight)) {
            case kCssKeywordBolder: font.weight = FontHintFields::kWeightBolder; break;
            case kCssKeywordLighter: font.weight = FontHintFields::kWeightLighter; break;
            case kCssKeywordInherit: font.weight = FontHintFields::kWeightInherit; break;
            default:
                if (weight->GetKind() == CssDeclaration::kNumber) {
                    int number = static_cast<int>(weight->GetValues(0));
                    // Numbers are held to the range 1 to 9: 12 gives 9 and 0 gives 1.
                    font.weight = number > 9 ? 9 : number < 1 ? 1 : number;
                }
        }
    }
    font.style = kFontStyleCodes.Encode(KeywordOf(W(kCssPropertyFontStyle)));
    font.variant = kFontVariantCodes.Encode(KeywordOf(W(kCssPropertyFontVariant)));
    int flags = 0;
    // FontSize also fills the unit index and the flags, so it has to run before the fields are
    // packed and the hint is appended.
    font.size = FontSize(font.unit_index, flags);
    font.family = FontFamily();
    Append(kHintFont, flags, static_cast<std::uint32_t>(font.Pack()));
}

// A colour that shares its hint with other fields: resolved, or a marker.
std::uint32_t SharedColor(const CssDeclaration* declaration, int not_given) {
    // The caller picks the marker for a missing colour; the same marker also answers for keywords
    // not handled below.
    if (!declaration) return static_cast<std::uint32_t>(not_given);
    switch (KeywordOf(declaration)) {
        case kCssKeywordInherit: return kHintColorInherit;
        case kCssKeywordTransparent: return kNoColor;
        case kCssKeywordInvert: return kInvertColor;
        default: break;
    }
    // A border shorthand without a colour gives its colour as not given.
    if (!IsColorKind(declaration) || declaration->GetLong() == kHintColorShorthandNotGiven)
        return static_cast<std::uint32_t>(not_given);
    // Cutting the resolved colour to 24 bits leaves the top byte free for the fields that callers
    // add with OR.
    return static_cast<std::uint32_t>(ResolveColor(declaration->GetLong())) & 0xFFFFFF;
}

std::uint32_t SideHint(const CssDeclaration* color, const CssDeclaration* style) {
    // The border style takes bits 28 to 31. The parts are joined with OR, so a colour or marker
    // used here has to leave those four bits clear.
    return SharedColor(color, kHintColorNotGiven) |
           PutHintBits(kBorderStyleCodes.Encode(KeywordOf(style)), 28, 4);
}

void HintWriter::BorderColorsAndStyles() {
    struct Side {
        int code;
        int color;
        int style;
    };
    static constexpr Side kSides[] = {
        {kHintBorderTop, kCssPropertyBorderTopColor, kCssPropertyBorderTopStyle},
        {kHintBorderLeft, kCssPropertyBorderLeftColor, kCssPropertyBorderLeftStyle},
        {kHintBorderRight, kCssPropertyBorderRightColor, kCssPropertyBorderRightStyle},
        {kHintBorderBottom, kCssPropertyBorderBottomColor, kCssPropertyBorderBottomStyle},
    };
    std::uint32_t values[4];
    bool any = false;
    bool equal = true;
    for (int k = 0; k < 4; ++k) {
        // Sides without a winner get a value too, built from the not-given marker, so that they
        // take part in the comparison.
        values[k] = SideHint(W(kSides[k].color), W(kSides[k].style));
        any = any || W(kSides[k].color) || W(kSides[k].style);
        // Comparing packed values means that colour and style must both agree. If only the top
        // side has a colour, its value differs from the rest and the single shared hint is not
        // used.
        equal = equal && values[k] == values[0];
    }
    if (!any) return;
    // Four equal sides share one hint in place of four.
    if (equal) {
        Append(kHintBorderAll, 0, values[0]);
        return;
    }
    // A side without a winner is left out here: its value would only say that nothing was given.
    for (int k = 0; k < 4; ++k)
        if (W(kSides[k].color) || W(kSides[k].style)) Append(kSides[k].code, 0, values[k]);
}

void HintWriter::Outline() {
    if (!AnyWinner({kCssPropertyOutlineColor, kCssPropertyOutlineStyle})) return;
    // The outline is packed like a border side; its width travels in a numeric hint of its own.
    Append(kHintOutline, 0, SideHint(W(kCssPropertyOutlineColor), W(kCssPropertyOutlineStyle)));
}

void HintWriter::Cursor() {
    const CssDeclaration* declaration = W(kCssPropertyCursor);
    if (!declaration) return;
    if (IsKeyword(declaration, kCssKeywordInherit)) {
        // Flag bit 0 means inherit in the cursor hint, which is why the cursor codes below are
        // shifted up by one: code 5 is stored as 10.
        Append(kHintCursor, 1, 0);
        return;
    }
    if (declaration->GetKind() == CssDeclaration::kKeyword) {
        Append(kHintCursor, CursorCodeOfKeyword(declaration->GetKeyword()) << 1, 0);
        return;
    }
    // A list of cursor images ends with its keyword, the cursor shown when
    // no image can be.
    int keyword = 0;
    // The last keyword in the list is the one kept, and without any the code is that of keyword 0.
    // The hint also carries the declaration itself, which gives access to the images.
    const CssGenContentItem* items = declaration->GetGenContent();
    for (int i = 0; items && i < declaration->GetCount(); ++i)
        if (items[i].type == CssGenContentItem::kKeyword) keyword = items[i].number;
    Append(kHintCursor, CursorCodeOfKeyword(keyword) << 1, 0, declaration);
}

void HintWriter::Background() {
    if (!AnyWinner({kCssPropertyBackgroundColor, kCssPropertyBackgroundAttachment, kCssPropertyBackgroundRepeat}))
        return;
    const CssDeclaration* color = W(kCssPropertyBackgroundColor);
    int flags = 0;
    std::uint32_t value;
    // A colour reference keeps its low 27 bits unresolved, and flag value 2 tells the reader so.
    // Every other case goes through SharedColor, which gives a resolved colour or a marker.
    if (color && color->GetKind() == CssDeclaration::kColor) {
        // Colour references are resolved when the background is drawn.
        value = static_cast<std::uint32_t>(color->GetLong()) & 0x7FFFFFF;
        flags = 2;
    } else {
        value = SharedColor(color, kHintColorNotGiven);
    }
    // The attachment goes into bits 27 and 28 and the repeat code into bits 29 to 31, right above
    // the 27 bits left to the colour.
    value |=
        PutHintBits(kBackgroundAttachmentCodes.Encode(KeywordOf(W(kCssPropertyBackgroundAttachment))), 27, 2);
    value |= PutHintBits(kBackgroundRepeatCodes.Encode(KeywordOf(W(kCssPropertyBackgroundRepeat))), 29, 3);
    Append(kHintBackground, flags, value);
}

void HintWriter::Color() {
    const CssDeclaration* color = W(kCssPropertyColor);
    if (!color) return;
    if (IsKeyword(color, kCssKeywordInherit)) {
        Append(kHintColor, 0, kHintColorInherit);
    } else if (IsColorKind(color)) {
        // The text colour has the hint's value to itself, so it is stored whole and unresolved;
        // flag value 2 marks a reference, as in the background hint. Keywords other than inherit
        // write no hint.
        Append(kHintColor, color->GetKind() == CssDeclaration::kColor ? 2 : 0,
               static_cast<std::uint32_t>(color->GetLong()));
    }
}

void HintWriter::TableAndList() {
    if (!AnyWinner({kCssPropertyTextTransform, kCssPropertyTableLayout, kCssPropertyCaptionSide,
                    kCssPropertyBorderCollapse, kCssPropertyEmptyCells, kCssPropertyListStylePosition,
                    kCssPropertyListStyleType}))
        return;
    // Seven keyword properties share this hint, and a winner for any one of them brings it out;
    // the missing ones are encoded from keyword 0.
    TableListHintFields fields{};
    fields.text_transform = kTextTransformCodes.Encode(KeywordOf(W(kCssPropertyTextTransform)));
    fields.table_layout = kTableLayoutCodes.Encode(KeywordOf(W(kCssPropertyTableLayout)));
    fields.caption_side = kCaptionSideCodes.Encode(KeywordOf(W(kCssPropertyCaptionSide)));
    fields.border_collapse = kBorderCollapseCodes.Encode(KeywordOf(W(kCssPropertyBorderCollapse)));
    fields.empty_cells = kEmptyCellsCodes.Encode(KeywordOf(W(kCssPropertyEmptyCells)));
    fields.list_position = kListStylePositionCodes.Encode(KeywordOf(W(kCssPropertyListStylePosition)));
    fields.list_type = kListStyleTypeCodes.Encode(KeywordOf(W(kCssPropertyListStyleType)));
    Append(kHintTableAndList, 0, static_cast<std::uint32_t>(fields.Pack()));
}

void HintWriter::ZIndex() {
    const CssDeclaration* declaration = W(kCssPropertyZIndex);
    if (!declaration) return;
    std::int32_t value;
    // The two lowest integers are reserved as markers: INT32_MIN for inherit and the one above it
    // for auto.
    switch (KeywordOf(declaration)) {
        case kCssKeywordInherit: value = INT32_MIN; break;
        case kCssKeywordAuto: value = INT32_MIN + 1; break;
        default:
            if (declaration->GetKind() != CssDeclaration::kLong) return;
            // Raising the number keeps it clear of the markers: a declared -2147483648 becomes
            // -2147483646 and is not mistaken for inherit.
            value = std::max(declaration->GetLong(), INT32_MIN + 2);
    }
    Append(kHintZIndex, 0, static_cast<std::uint32_t>(value));
}

// A hint that carries the winning declaration: "inherit" sets flag bit 0,
// "none" is kept as its declaration only when keep_none, other keywords
// give no hint.
void HintWriter::Pointer(int code, int property, bool keep_none) {
    const CssDeclaration* declaration = W(property);
    if (!declaration) return;
    // This is 0 for a declaration that is not a keyword, so only real keywords can match the tests
    // for inherit and none.
    int keyword = KeywordOf(declaration);
    if (keyword == kCssKeywordInherit) {
        Append(code, 1, 0);
    } else if (declaration->GetKind() != CssDeclaration::kKeyword || (keep_none && keyword == kCssKeywordNone)) {
        Append(code, 0, 0, declaration);
    }
}

// An image hint carries the URL text; "none" carries none.
void HintWriter::Image(int code, int property) {
    const CssDeclaration* declaration = W(property);
    if (!declaration) return;
    // Flag bit 0 separates the two hints that carry no text: it is set for inherit and clear for
    // "none".
    if (IsKeyword(declaration, kCssKeywordInherit)) {
        Append(code, 1, 0);
    } else {
        Append(code, 0, 0, declaration->GetString());
    }
}

// Orphans and widows: a count of 0 to 511, 2 without a winner; "inherit"
// sets a flag bit (the parent's count is the element's already).
int OrphanCount(const CssDeclaration* declaration, int inherit_flag, int& flags) {
    // A missing winner and inherit both return 2; only the flag tells them apart.
    if (!declaration) return 2;
    if (IsKeyword(declaration, kCssKeywordInherit)) {
        flags |= inherit_flag;
        return 2;
    }
    // The limit of 511 is the largest count that fits the nine bits reserved for it in the
    // paged-media hint: 600 becomes 511 and a negative count 0.
    return declaration->GetKind() == CssDeclaration::kLong ? std::clamp(declaration->GetLong(), 0, 511) : 2;
}

void HintWriter::PagedMedia() {
    if (!AnyWinner({kCssPropertyPageBreakAfter, kCssPropertyPageBreakBefore, kCssPropertyPageBreakInside,
                    kCssPropertyPage, kCssPropertyOrphans, kCssPropertyWidows}))
        return;
    int flags = 0;
    const CssDeclaration* page = W(kCssPropertyPage);
    // Code 2 stands for a named page, 1 for auto and 0 for no winner or anything else.
    int page_code = !page ? 0 : page->GetString() ? 2 : IsKeyword(page, kCssKeywordAuto) ? 1 : 0;
    // From bit 0 up the value holds break-after (3 bits), break-before (3), break-inside (2), the
    // constant 4 (3), the page code (2), orphans (9) and widows (9). The two OrphanCount calls may
    // run in either order, since they only add their own inherit flags, but both must finish
    // before flags is passed on.
    std::uint32_t value =
        PutHintBits(kPageBreakCodes.Encode(KeywordOf(W(kCssPropertyPageBreakAfter))), 0, 3) |
        PutHintBits(kPageBreakCodes.Encode(KeywordOf(W(kCssPropertyPageBreakBefore))), 3, 3) |
        PutHintBits(kPageBreakInsideCodes.Encode(KeywordOf(W(kCssPropertyPageBreakInside))), 6, 2) |
        PutHintBits(4, 8, 3) | PutHintBits(page_code, 11, 2) |
        PutHintBits(OrphanCount(W(kCssPropertyOrphans), kPagedHintOrphansInherit, flags), 13, 9) |
        PutHintBits(OrphanCount(W(kCssPropertyWidows), kPagedHintWidowsInherit, flags), 22, 9);
    Append(kHintPagedMedia, flags, value);
    // The name does not fit the packed value and follows in a second hint. Code 2 implies that
    // page is not null.
    if (page_code == 2) Append(kHintPageName, 0, 0, page->GetString());
}

void HintWriter::Marquee() {
    if (!AnyWinner({kCssPropertyWapMarqueeStyle, kCssPropertyWapMarqueeDir, kCssPropertyWapMarqueeSpeed,
                    kCssPropertyWapMarqueeLoop}))
        return;
    // This count stays when the loop has no winner, or a keyword other than infinite.
    int loop = kMarqueeDefaultLoop;
    if (const CssDeclaration* declaration = W(kCssPropertyWapMarqueeLoop)) {
        if (IsKeyword(declaration, kCssKeywordInfinite)) {
            loop = kMarqueeEndlessLoop;
        } else if (declaration->GetKind() == CssDeclaration::kNumber) {
            float number = declaration->GetValues(0);
            // The range is tested before the conversion to int, as converting a float that int
            // cannot hold is undefined. A count of 3.7 becomes 3, and -1 loops endlessly.
            loop = number < 0 || number > kMarqueeEndlessLoop ? kMarqueeEndlessLoop : static_cast<int>(number);
        }
    }
    // The loop count fills the 27 bits above the style, direction and speed codes. Direction is 1
    // only for ltr; no winner and any other keyword give 0.
    std::uint32_t value =
        PutHintBits(kMarqueeStyleCodes.Encode(KeywordOf(W(kCssPropertyWapMarqueeStyle))), 0, 2) |
        PutHintBits(IsKeyword(W(kCssPropertyWapMarqueeDir), kCssKeywordLtr) ? 1 : 0, 2, 1) |
        PutHintBits(kMarqueeSpeedCodes.Encode(KeywordOf(W(kCssPropertyWapMarqueeSpeed))), 3, 2) |
        PutHintBits(loop, 5, 27);
    Append(kHintMarquee, 0, value);
}

// The order of these calls is the order of the hints in the array. A call may add no hint, one or
// several, so an entry's position does not tell its group; its code does.
int HintWriter::Run() {
    Box();
    Font();
    // Groups of four sides are listed left, top, right, bottom, unlike the border colour table,
    // which starts with the top.
    Numeric(kHintMargins, {kCssPropertyMarginLeft, kCssPropertyMarginTop, kCssPropertyMarginRight,
                           kCssPropertyMarginBottom});
    Numeric(kHintPaddings, {kCssPropertyPaddingLeft, kCssPropertyPaddingTop, kCssPropertyPaddingRight,
                            kCssPropertyPaddingBottom});
    Numeric(kHintLeftRight, {kCssPropertyLeft, kCssPropertyRight});
    Numeric(kHintTopBottom, {kCssPropertyTop, kCssPropertyBottom});
    Numeric(kHintWidthHeight, {kCssPropertyWidth, kCssPropertyHeight});
    Numeric(kHintMinSize, {kCssPropertyMinWidth, kCssPropertyMinHeight});
    Numeric(kHintMaxSize, {kCssPropertyMaxWidth, kCssPropertyMaxHeight});
    Numeric(kHintBorderWidths, {kCssPropertyBorderLeftWidth, kCssPropertyBorderTopWidth,
                                kCssPropertyBorderRightWidth, kCssPropertyBorderBottomWidth});
    BorderColorsAndStyles();
    Numeric(kHintOutlineWidth, {kCssPropertyOutlineWidth});
    Outline();
    Cursor();
    Pair(kHintBackgroundPosition, kCssPropertyBackgroundPosition);
    Background();
    Color();
    TableAndList();
    Pair(kHintBorderSpacing, kCssPropertyBorderSpacing);
    Numeric(kHintTextIndent, {kCssPropertyTextIndent});
    ZIndex();
    Pointer(kHintClip, kCssPropertyClip, false);
    Numeric(kHintSpacing, {kCssPropertyWordSpacing, kCssPropertyLetterSpacing});
    Numeric(kHintLineHeightAlign, {kCssPropertyLineHeight, kCssPropertyVerticalAlign});
    // Content is the one property here whose "none" is kept as a hint; for the other pointer hints
    // "none" leaves no trace.
    Pointer(kHintContent, kCssPropertyContent, true);
    Pointer(kHintCounterIncrement, kCssPropertyCounterIncrement, false);
    Pointer(kHintCounterReset, kCssPropertyCounterReset, false);
    Pointer(kHintQuotes, kCssPropertyQuotes, false);
    Pointer(kHintReplace, kCssPropertyReplace, false);
    Image(kHintBackgroundImage, kCssPropertyBackgroundImage);
    Image(kHintListStyleImage, kCssPropertyListStyleImage);
    PagedMedia();
    Marquee();
    // The count includes the entries that ApplyShorthandHints added, because it advances the same
    // counter by reference.
    return count_;
}

}  // namespace

int BuildStyleHints(const CssPropertyWinners& winners, const StyleHintSettings& settings, HintEntry* scratch) {
    // The result is the number of entries filled from the start of scratch, 0 when no property has
    // a winner. The writer is a temporary, so nothing is carried over from one element to the
    // next.
    return HintWriter(winners, settings, scratch).Run();
}

}  // namespace velka
