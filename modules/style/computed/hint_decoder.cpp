/*
 * Turns the packed style hints of one element into fields of its computed record. Apply chooses a
 * method by the hint's code, and the method unpacks the value, takes the parent's value for
 * "inherit", and leaves a field alone when the hint does not give it. Lengths pass through Length,
 * which uses the record's current font size and a containing size as base, so the caller must keep
 * both up to date between hints. A percentage vertical-align is only remembered, and
 * ApplyPendingVerticalAlign finishes it once the font metrics are in the record.
 */
#include "style/computed/hint_decoder.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/color_value.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/hint_formats.h"
#include "style/cascade/hint_small_codes.h"
#include "style/cascade/numeric_hints.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_font_queries.h"
#include "style/cascade/style_hint_builder.h"
#include "style/computed/compute_element_properties.h"
#include "style/computed/hint_values.h"
#include "style/declarations/css_declaration.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kInt16Lowest = -32768;
constexpr int kInt16Highest = 32767;
constexpr int kInt32Lowest = INT32_MIN;
constexpr int kInt32Highest = INT32_MAX;

// The numbers index the rows of the bit tables below and follow the order of the values in a
// four-value hint, so neither can be reordered alone.
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

// Limits the value instead of letting it wrap: 40000 becomes 32767, where a plain cast would give
// a negative number.
std::int16_t Narrow(int value) { return static_cast<std::int16_t>(std::clamp(value, kInt16Lowest, kInt16Highest)); }

// The keyword of a small code, or the parent's value for "inherit"; the
// current value when not given.
int Keyword(const HintSmallCodes& codes, int code, int current, int parent) {
    if (code == codes.NotGiven()) return current;
    if (code == codes.Inherit()) return parent;
    // A code that has no keyword decodes to 0 and leaves the current value.
    int keyword = codes.Decode(code);
    return keyword ? keyword : current;
}

// Per side of a box edge group: the record field and the flag bits.
struct EdgeBits {
    // A bit that a group does not have is 0, so setting or clearing it changes nothing and
    // ApplyEdge needs no special cases.
    int specified;
    int automatic;
    int percentage;
};

// Rows are in the order of Side. Margins have all three marks, but a percentage is recorded for
// left and right only.
constexpr EdgeBits kMarginBits[4] = {
    {kSpecifiedMarginLeft, kSpecifiedMarginLeftAuto, kSpecifiedMarginLeftPercent},
    {kSpecifiedMarginTop, kSpecifiedMarginTopAuto, 0},
    {kSpecifiedMarginRight, kSpecifiedMarginRightAuto, kSpecifiedMarginRightPercent},
    {kSpecifiedMarginBottom, kSpecifiedMarginBottomAuto, 0},
};
constexpr EdgeBits kPaddingBits[4] = {
    {0, 0, kSpecifiedPaddingLeftPercent}, {0, 0, 0}, {0, 0, kSpecifiedPaddingRightPercent}, {0, 0, 0}};
constexpr EdgeBits kBorderBits[4] = {
    {0, 0, kSpecifiedBorderLeftPercent}, {0, 0, 0}, {0, 0, kSpecifiedBorderRightPercent}, {0, 0, 0}};

// Returns a reference, so that the same function serves for reading the parent's field and for
// writing the element's. A side other than the first three means bottom.
std::int16_t& MarginOf(CascadedProps& record, int side) {
    switch (side) {
        case kLeft: return record.margin_left;
        case kTop: return record.margin_top;
        case kRight: return record.margin_right;
        default: return record.margin_bottom;
    }
}

std::int16_t& PaddingOf(CascadedProps& record, int side) {
    switch (side) {
        case kLeft: return record.padding_left;
        case kTop: return record.padding_top;
        case kRight: return record.padding_right;
        default: return record.padding_bottom;
    }
}

BorderSide& BorderOf(CascadedProps& record, int side) {
    switch (side) {
        case kLeft: return record.border.left;
        case kTop: return record.border.top;
        case kRight: return record.border.right;
        default: return record.border.bottom;
    }
}

std::int16_t& BorderWidthOf(CascadedProps& record, int side) { return BorderOf(record, side).width; }

using EdgeField = std::int16_t& (*)(CascadedProps&, int);

// Describes one kind of edge, so that a single ApplyEdge can handle margins, paddings and border
// widths alike.
struct EdgeGroup {
    EdgeField field;
    const EdgeBits* bits;
    // When set, a negative result is raised to 0. This holds for paddings, while margins may be
    // negative.
    bool never_negative;
};

constexpr EdgeGroup kMargins = {MarginOf, kMarginBits, false};
constexpr EdgeGroup kPaddings = {PaddingOf, kPaddingBits, true};
constexpr EdgeGroup kBorderWidths = {BorderWidthOf, kBorderBits, false};

// Maps the codes 0 to 7, for example 4 to super, and falls back to baseline outside that range.
// The code 8 for "inherit" is handled by LineHeightAndAlign before it calls this.
int VerticalAlignKeyword(int code) {
    static constexpr int kKeywords[] = {kCssKeywordBaseline, kCssKeywordTop,    kCssKeywordBottom,
                                        kCssKeywordSub,      kCssKeywordSuper,  kCssKeywordTextTop,
                                        kCssKeywordMiddle,   kCssKeywordTextBottom};
    return code >= 0 && code < 8 ? kKeywords[code] : kCssKeywordBaseline;
}

}  // namespace

// Converts a hint number to pixels within the given bounds. A number that cannot be converted
// gives back the current value, so the caller can store the result without a test.
int HintDecoder::Length(const HintNumber& number, int percentage_base, bool horizontal, int lowest, int highest,
                        int current) const {
    int pixels = ConvertHintLength(number.unit_index, number.value, number.percentage, number.hundredths,
                                   r_.font_size, percentage_base, horizontal, lowest, highest, facts_.resolution);
    return pixels == kCssNoLength ? current : pixels;
}

namespace {

// One edge of a margin, padding or border-width group.
void ApplyEdge(CascadedProps& r, const CascadedProps& p, const EdgeGroup& group, int side, const HintNumber& number,
               int pixels) {
    // Leaves before the flags are touched, so a side that is not given keeps both its value and
    // its marks.
    if (number.kind == HintNumber::kNotGiven) return;
    const EdgeBits& bits = group.bits[side];
    std::int16_t& field = group.field(r, side);
    // The side's old marks are cleared before new ones are set. Otherwise an auto margin from a
    // type default would survive a later margin of 10 pixels and still be treated as auto.
    int own_bits = bits.specified | bits.automatic | bits.percentage;
    r.specified_flags = (r.specified_flags & ~own_bits) | bits.specified;
    switch (number.kind) {
        case HintNumber::kInherit:
            // The cast only lets the shared field function take the parent's record, which is read
            // and not changed. The parent's auto and percentage marks come along, because the
            // number alone does not tell them.
            field = group.field(const_cast<CascadedProps&>(p), side);
            r.specified_flags |= p.specified_flags & (bits.automatic | bits.percentage);
            return;
        case HintNumber::kAuto:
            // Auto is carried by the flag alone, and the field holds 0.
            field = 0;
            r.specified_flags |= bits.automatic;
            return;
        default:
            if (number.percentage) r.specified_flags |= bits.percentage;
            field = Narrow(group.never_negative ? std::max(pixels, 0) : pixels);
    }
}

}  // namespace

// Handles paddings and border widths as well as margins. The group is found by comparing codes,
// which works only while the margin codes come before the padding codes and those before the
// border-width codes.
void HintDecoder::Margins(const HintEntry& hint) {
    const EdgeGroup& group = hint.code <= kHintMarginsLeftRight   ? kMargins
                             : hint.code <= kHintPaddingsLeftRight ? kPaddings
                                                                   : kBorderWidths;
    // Which sides a hint holds, in the order of its values.
    int sides[4] = {kLeft, kTop, kRight, kBottom};
    int count = 4;
    bool pair = hint.code != kHintMargins && hint.code != kHintPaddings && hint.code != kHintBorderWidths;
    // A pair hint holds two values, top and bottom or left and right, so the first two entries of
    // the side list are replaced and the rest are not used.
    if (pair) {
        bool top_bottom = hint.code == kHintMarginsTopBottom || hint.code == kHintPaddingsTopBottom ||
                          hint.code == kHintBorderWidthsTopBottom;
        sides[0] = top_bottom ? kTop : kLeft;
        sides[1] = top_bottom ? kBottom : kRight;
        count = 2;
    }
    for (int k = 0; k < count; ++k) {
        HintNumber number = pair ? PairNumber(hint, k) : QuadNumber(hint, k);
        int side = sides[k];
        // Percentages count from the containing width on all four sides, top and bottom included.
        // For "inherit" and "auto" the 0 is a filler that ApplyEdge does not read.
        int pixels = number.IsLength() ? Length(number, r_.containing_width, side == kLeft || side == kRight,
                                                kInt16Lowest, kInt16Highest, group.field(r_, side))
                                       : 0;
        ApplyEdge(r_, p_, group, side, number, pixels);
    }
}

// Serves the pair codes and the four single-side codes. In the loop, first means left or top,
// whether it comes from the position in a pair or from the code itself.
void HintDecoder::Offsets(const HintEntry& hint) {
    bool vertical = hint.code == kHintTopBottom || hint.code == kHintTop || hint.code == kHintBottom;
    for (int k = 0; k < (hint.code == kHintLeftRight || hint.code == kHintTopBottom ? 2 : 1); ++k) {
        HintNumber number = hint.code == kHintLeftRight || hint.code == kHintTopBottom ? PairNumber(hint, k)
                                                                                        : SingleNumber(hint);
        bool first = hint.code == kHintLeftRight || hint.code == kHintTopBottom ? k == 0
                                                                                 : hint.code == kHintLeft ||
                                                                                       hint.code == kHintTop;
        if (number.kind == HintNumber::kNotGiven) continue;
        // The vertical offsets are 32-bit fields with an auto mark of their own, so they cannot
        // share the 16-bit path of the horizontal ones.
        if (vertical) {
            std::int32_t& field = first ? r_.top : r_.bottom;
            std::int32_t parent = first ? p_.top : p_.bottom;
            if (number.kind == HintNumber::kInherit) {
                field = parent;
            } else if (number.kind == HintNumber::kAuto || number.kind == HintNumber::kSkin) {
                field = CascadedProps::kAuto32;
            } else {
                // A containing height that is not known is -1 and is raised to 0 here, so a top of
                // 50% then gives 0 and not a negative offset.
                field = Length(number, std::max(r_.containing_height, 0), false, kInt32Lowest + 1, kInt32Highest,
                               field);
            }
            continue;
        }
        std::int16_t& field = first ? r_.left : r_.right;
        std::int16_t parent = first ? p_.left : p_.right;
        if (number.kind == HintNumber::kInherit) {
            field = parent;
            // Only the left offset has a percentage mark, so only it has one to take over from the
            // parent.
            if (first) r_.specified_flags |= p_.specified_flags & kSpecifiedLeftPercent;
        } else if (number.kind == HintNumber::kAuto || number.kind == HintNumber::kSkin) {
            field = CascadedProps::kAuto16;
        } else {
            field = Narrow(Length(number, r_.containing_width, true, kInt16Lowest + 1, kInt16Highest, field));
            if (first && number.percentage) r_.specified_flags |= kSpecifiedLeftPercent;
        }
    }
}

// Writes width and height with the sign as a mark: lengths are kept at 0 or more, while a
// percentage is stored negative and resolved later, so 50% becomes -50.
void HintDecoder::Sizes(const HintEntry& hint) {
    bool pair = hint.code == kHintWidthHeight;
    for (int k = 0; k < (pair ? 2 : 1); ++k) {
        HintNumber number = pair ? PairNumber(hint, k) : SingleNumber(hint);
        bool width = pair ? k == 0 : hint.code == kHintWidth;
        if (number.kind == HintNumber::kNotGiven) continue;
        int value;
        switch (number.kind) {
            case HintNumber::kInherit:
                // An inherited width is stored as -100, that is 100% of the containing width. An
                // inherited height takes the containing height in pixels, or auto when that is not
                // known.
                value = width                                        ? -100
                        : r_.containing_height == kNoContainingHeight ? CascadedProps::kAuto32
                                                                      : r_.containing_height;
                break;
            case HintNumber::kAuto: value = width ? CascadedProps::kAuto16 : CascadedProps::kAuto32; break;
            // These marks stay in the record until FixDisplay turns them into auto.
            case HintNumber::kSkin: value = width ? kWidthSkin : kHeightSkin; break;
            default:
                if (number.percentage) {
                    // A value in hundredths loses its fraction: 3350 becomes -33.
                    value = -(number.hundredths ? number.value / 100 : number.value);
                } else {
                    // The lower bound of 0 keeps a converted length from being read as a
                    // percentage.
                    value = Length(number, width ? r_.containing_width : r_.containing_height, width, 0,
                                   width ? kInt16Highest : kInt32Highest, width ? r_.width : r_.height);
                }
        }
        if (width) {
            r_.width = Narrow(value);
        } else {
            r_.height = value;
        }
    }
}

// Differs from Sizes in that percentages are resolved at once, against the containing size.
void HintDecoder::MinMax(const HintEntry& hint) {
    bool pair = hint.code == kHintMinSize || hint.code == kHintMaxSize;
    // Works only while all the maximum codes are numbered after the minimum codes.
    bool maximum = hint.code >= kHintMaxWidth;
    for (int k = 0; k < (pair ? 2 : 1); ++k) {
        HintNumber number = pair ? PairNumber(hint, k) : SingleNumber(hint);
        bool width = pair ? k == 0 : hint.code == kHintMinWidth || hint.code == kHintMaxWidth;
        std::int16_t& field = maximum ? (width ? r_.max_width : r_.max_height) : (width ? r_.min_width : r_.min_height);
        std::int16_t parent = maximum ? (width ? p_.max_width : p_.max_height) : (width ? p_.min_width : p_.min_height);
        int base = width ? r_.containing_width : r_.containing_height;
        switch (number.kind) {
            case HintNumber::kNotGiven: break;
            case HintNumber::kInherit: field = parent; break;
            case HintNumber::kAuto:
            // Auto means no limit: the largest 16-bit value for a maximum and 0 for a minimum.
            case HintNumber::kSkin: field = maximum ? kInt16Highest : 0; break;
            default:
                if (number.percentage && (number.value < 0 || (!width && base == kNoContainingHeight))) {
                    // A negative percentage is no valid size, and one of a
                    // height that depends on the content counts from
                    // nothing: no minimum, no maximum (as a negative
                    // length).
                    field = maximum ? -1 : 0;
                } else if (number.percentage) {
                    // Hundredths are cut off first, so 2550 counts as 25, and 25% of 800 gives
                    // 200. The product is formed in 64 bits, so it cannot overflow before the
                    // division.
                    int percent = number.hundredths ? number.value / 100 : number.value;
                    field = Narrow(static_cast<int>(static_cast<long long>(percent) * base / 100));
                } else {
                    // The bounds allow negative lengths, and a negative maximum height is taken as
                    // no maximum by ContentHeightForPercentages.
                    field = Narrow(Length(number, base, width, kInt16Lowest, kInt16Highest, field));
                }
        }
    }
}

// Line height is kept in thousandths, and its sign tells two kinds apart: a plain number is stored
// negative, as a factor, and a length positive, in pixels. A factor of 1.5 that arrives as 150
// hundredths becomes -1500, while 18 pixels become 18000.
void HintDecoder::LineHeightAndAlign(const HintEntry& hint) {
    HintNumber height = PairNumber(hint, 0);
    switch (height.kind) {
        case HintNumber::kNotGiven: break;
        case HintNumber::kInherit: r_.line_height = p_.line_height; break;
        case HintNumber::kAuto:
        case HintNumber::kSkin: r_.line_height = CascadedProps::kNormalLineHeight; break;
        default:
            if (height.unit_index == 0 && !height.percentage) {
                r_.line_height = -(height.hundredths ? height.value * 10 : height.value * 1000);
            } else {
                // The upper bound leaves room for the multiplication by 1000. The fallback of -1
                // cannot be a result within the bounds, so it shows a failed conversion and the
                // old line height stays.
                int pixels = Length(height, r_.font_size, false, 0, kInt32Highest / 1000, -1);
                if (pixels >= 0) r_.line_height = pixels * 1000;
            }
    }
    HintNumber align = PairNumber(hint, 1);
    if (align.kind == HintNumber::kNotGiven) return;
    // A value without unit or percentage is a keyword code here and not a length. The code 8 means
    // "inherit" and takes the parent's keyword together with its offset.
    if (align.kind == HintNumber::kValue && align.unit_index == 0 && !align.percentage) {
        if (align.value == 8) {
            r_.vertical_align = p_.vertical_align;
            r_.vertical_align_offset = p_.vertical_align_offset;
        } else {
            r_.vertical_align = static_cast<std::int16_t>(VerticalAlignKeyword(align.value));
        }
        return;
    }
    if (align.kind != HintNumber::kValue) return;
    // The keyword 0 says that the offset applies instead.
    r_.vertical_align = 0;
    // The percentage counts from the line height, which for a normal line height needs the ascent
    // and descent of the font. These are not known while hints are being applied, so the number is
    // kept for ApplyPendingVerticalAlign.
    if (align.percentage) {
        has_pending_align_ = true;
        pending_align_percent_ = align.value;
        pending_align_hundredths_ = align.hundredths;
        return;
    }
    r_.vertical_align_offset = Narrow(Length(align, 0, false, kInt16Lowest, kInt16Highest, 0));
}

// Must run after the font metrics have been written to the record. It does nothing when no
// percentage is waiting, so the caller need not ask.
void HintDecoder::ApplyPendingVerticalAlign() {
    if (!has_pending_align_) return;
    // A normal line height has no number of its own, so the ascent and descent of the font are
    // added instead.
    int line = r_.line_height == CascadedProps::kNormalLineHeight ? r_.font_ascent + r_.font_descent
                                                                  : ResolveLineHeight(r_);
    // With a line of 20 pixels, 2550 hundredths mean 25.5%, which gives 5.1 and is stored as 5.
    double percent = pending_align_hundredths_ ? pending_align_percent_ / 100.0 : pending_align_percent_;
    r_.vertical_align_offset = Narrow(static_cast<int>(line * percent / 100.0));
}

void HintDecoder::Spacing(const HintEntry& hint) {
    HintNumber word = PairNumber(hint, 0);
    HintNumber letter = PairNumber(hint, 1);
    if (word.kind == HintNumber::kInherit) r_.word_spacing = p_.word_spacing;
    if (word.kind == HintNumber::kAuto) r_.word_spacing = 0;
    // Word spacing is stored times 256, so 2 pixels become 512. The bounds are chosen so that the
    // product still fits in 32 bits. Letter spacing below is stored in whole pixels, in 16 bits.
    if (word.IsLength()) r_.word_spacing = Length(word, r_.containing_width, true, -0x7fffff, 0x7fffff, 0) * 256;
    if (letter.kind == HintNumber::kInherit) r_.letter_spacing = p_.letter_spacing;
    if (letter.kind == HintNumber::kAuto) r_.letter_spacing = 0;
    if (letter.IsLength())
        r_.letter_spacing = Narrow(Length(letter, r_.containing_width, true, kInt16Lowest, kInt16Highest, 0));
}

// With float_only set, only the float is taken from the hint and the display, position and other
// fields keep their defaults. Apply uses this when the page's styles are limited to the small set
// of codes.
void HintDecoder::Box(const HintEntry& hint, bool float_only) {
    BoxHintFields box = BoxHintFields::Unpack(hint.value);
    if (box.float_side != kFloatCodes.NotGiven()) {
        r_.float_side = static_cast<std::int16_t>(Keyword(kFloatCodes, box.float_side, r_.float_side, p_.float_side));
        // Any float that is given, "none" and "inherit" included, removes the mark.
        r_.specified_flags &= ~kSpecifiedNotFloated;
    }
    if (float_only) return;
    // A flag of the hint, not the value, tells whether a decoration was given. Bit 0x10 of the
    // value stands for "inherit".
    if (hint.flags & kBoxHintDecorationGiven)
        r_.text_decoration = static_cast<std::int16_t>(box.decoration & 0x10 ? p_.text_decoration : box.decoration);
    if (box.text_align != kTextAlignCodes.NotGiven()) {
        // The first mark is set for any alignment given, the second only when it is the element's
        // own and not inherited.
        r_.specified_flags |= kSpecifiedTextAlignDelivered;
        if (box.text_align != kTextAlignCodes.Inherit()) r_.specified_flags |= kSpecifiedTextAlignOwn;
        r_.text_align = static_cast<std::int16_t>(Keyword(kTextAlignCodes, box.text_align, r_.text_align, p_.text_align));
    }
    // The fields from here to position pass through Keyword, so a code that is not given keeps the
    // value from the type defaults.
    r_.display = static_cast<std::int16_t>(Keyword(kDisplayCodes, box.display, r_.display, p_.display));
    r_.visibility = static_cast<std::int16_t>(Keyword(kVisibilityCodes, box.visibility, r_.visibility, p_.visibility));
    r_.white_space = static_cast<std::int16_t>(Keyword(kWhiteSpaceCodes, box.white_space, r_.white_space, p_.white_space));
    r_.clear = static_cast<std::int16_t>(Keyword(kClearCodes, box.clear, r_.clear, p_.clear));
    r_.overflow = static_cast<std::int16_t>(Keyword(kOverflowCodes, box.overflow, r_.overflow, p_.overflow));
    r_.position = static_cast<std::int16_t>(Keyword(kPositionCodes, box.position, r_.position, p_.position));
    // Box sizing has no "not given" state, so each full box hint replaces the default that
    // ComputeElementProperties chose.
    r_.box_sizing = box.border_box ? kCssKeywordBorderBox : kCssKeywordContentBox;
}

void HintDecoder::Font(const HintEntry& hint) {
    FontHintFields font = FontHintFields::Unpack(hint.value);
    // The family must be settled before the weight, because bolder and lighter are looked up for
    // the font number now in the record.
    if (font.family != FontHintFields::kFamilyNotGiven)
        r_.font_number = static_cast<std::int16_t>(font.family == FontHintFields::kFamilyInherit ? p_.font_number
                                                                                                 : font.family);
    switch (font.weight) {
        case FontHintFields::kWeightNotGiven: break;
        case FontHintFields::kWeightInherit: r_.font_weight = p_.font_weight; break;
        case FontHintFields::kWeightBolder:
        case FontHintFields::kWeightLighter:
            // Relative weights start from the parent's weight, not from a default of this element,
            // and the result is kept between 1 and 9.
            r_.font_weight = static_cast<std::int16_t>(std::clamp(
                GetRelativeWeight(r_.font_number, p_.font_weight, font.weight == FontHintFields::kWeightBolder), 1, 9));
            break;
        default: r_.font_weight = static_cast<std::int16_t>(font.weight);
    }
    // Style code 0 takes the parent's style, 1 is stored as 1, and any other given code as 2.
    if (font.style != kFontStyleCodes.NotGiven())
        r_.font_style = static_cast<std::int16_t>(font.style == 0 ? p_.font_style : font.style == 1 ? 1 : 2);
    if (font.variant == 0) r_.font_variant = p_.font_variant;
    if (font.variant == 1) r_.font_variant = kCssKeywordNormal;
    if (font.variant == 2) r_.font_variant = kCssKeywordSmallCaps;
    // Stays -1 while no usable size is found, and then the specified size is not changed.
    int size = -1;
    // Relative sizes count from the parent's specified size, because its font_size may have been
    // altered by the display mode or the PRE rule. In a PRE specified at 16 and reduced to 13,
    // "larger" gives 16 * 1.2 = 19.2, stored as 19.
    int parent_size = p_.specified_font_size;
    switch (font.size) {
        case FontHintFields::kSizeNotGiven: break;
        case FontHintFields::kSizeInherit: size = parent_size; break;
        case FontHintFields::kSizeLarger: size = static_cast<int>(parent_size * 1.2); break;
        case FontHintFields::kSizeSmaller: size = static_cast<int>(parent_size * 0.8); break;
        default: {
            bool percentage = hint.flags & 1;
            // The whole part is in the value and the hundredths are in the flags above bit 0,
            // which marks a percentage. Size 12 with flags 100 has 50 hundredths and gives 12.5.
            float value = static_cast<float>(font.size) + static_cast<float>((hint.flags >> 1) & 0xFF) / 100.0f;
            int unit = percentage ? kCssUnitPercent : CssUnitFromIndex(font.unit_index);
            // The parent's size serves both as percentage base and as font size, since a font size
            // cannot be measured by the one being computed.
            size = ConvertLength(facts_.resolution, value, unit, false, parent_size, parent_size);
            if (size == kCssNoLength) {
                size = -1;
                break;
            }
            // Only em and ex count as relative; a percentage is marked absolute like the other
            // units. Either mark stops the PRE reduction, but only the absolute one is handed down
            // to children. The keywords larger, smaller and inherit set neither.
            r_.specified_flags |= unit == kCssUnitEm || unit == kCssUnitEx ? kSpecifiedRelativeFontSize
                                                                         : kSpecifiedAbsoluteFontSize;
        }
    }
    if (size >= 0) {
        // A size of 0 counts as given and is raised to the preferred minimum.
        r_.specified_font_size = static_cast<std::int16_t>(std::clamp(size, MinimumFontSize(), MaximumFontSize()));
        font_size_given_ = true;
    }
    r_.specified_flags |= kSpecifiedFont;
}

namespace {

// A colour that shares its hint with a style: the parent's for "inherit",
// unchanged when not given; "transparent" keeps its mark, with which the
// drawing device draws nothing.
std::int32_t HintColor(std::uint32_t bits, std::int32_t current, std::int32_t parent) {
    switch (bits) {
        case kHintColorNotGiven:
        case 0x5000000: return current;
        case kHintColorInherit: return parent;
        default: return static_cast<std::int32_t>(bits);
    }
}

}  // namespace

// The low 28 bits hold the colour and the top 4 the style code, so 0x30112233 has style code 3 and
// colour 0x0112233. The two are independent: a style that is not given still lets the colour
// through. Style code 0 takes the parent's style.
void HintDecoder::ColorAndStyle(std::uint32_t value, std::int32_t& color, std::int16_t& style,
                                std::int32_t parent_color, std::int16_t parent_style) {
    color = HintColor(value & 0xFFFFFFF, color, parent_color);
    int code = static_cast<int>(value >> 28);
    if (code == kBorderStyleCodes.NotGiven()) return;
    style = static_cast<std::int16_t>(code == 0 ? parent_style : kBorderStyleCodes.Decode(code));
}

void HintDecoder::Borders(const HintEntry& hint) {
    auto value = static_cast<std::uint32_t>(hint.value);
    if (hint.code == kHintOutline) {
        ColorAndStyle(value, r_.outline_color, r_.outline_style, p_.outline_color, p_.outline_style);
        return;
    }
    // The hint codes run left, right, top, bottom, while Side runs left, top, right, bottom. The
    // table translates: the code for the top border is two after the left one and finds kTop at
    // index 2.
    static constexpr int kSideOfCode[] = {kLeft, kRight, kTop, kBottom};
    for (int side = kLeft; side <= kBottom; ++side) {
        // The test for the all-sides code must come first, because that code is smaller than
        // kHintBorderLeft and would give a negative index.
        if (hint.code != kHintBorderAll && kSideOfCode[hint.code - kHintBorderLeft] != side) continue;
        BorderSide& target = BorderOf(r_, side);
        const BorderSide& parent = BorderOf(const_cast<CascadedProps&>(p_), side);
        ColorAndStyle(value, target.color, target.style, parent.color, parent.style);
    }
}

void HintDecoder::TableAndList(const HintEntry& hint) {
    TableListHintFields fields = TableListHintFields::Unpack(hint.value);
    // Codes below the one for "inherit" are stored as they are, without a keyword table, and codes
    // above it leave the field alone.
    if (fields.text_transform == kTextTransformCodes.Inherit()) r_.text_transform = p_.text_transform;
    if (fields.text_transform < kTextTransformCodes.Inherit())
        r_.text_transform = static_cast<std::int16_t>(fields.text_transform);
    r_.table_layout =
        static_cast<std::int16_t>(Keyword(kTableLayoutCodes, fields.table_layout, r_.table_layout, p_.table_layout));
    if (fields.caption_side != kCaptionSideCodes.NotGiven()) {
        int side = Keyword(kCaptionSideCodes, fields.caption_side, r_.caption_side, p_.caption_side);
        // Only top and bottom are stored, so any side other than bottom becomes top.
        r_.caption_side = static_cast<std::int16_t>(side == kCssKeywordBottom ? kCssKeywordBottom : kCssKeywordTop);
    }
    r_.border_collapse = static_cast<std::int16_t>(
        Keyword(kBorderCollapseCodes, fields.border_collapse, r_.border_collapse, p_.border_collapse));
    r_.empty_cells =
        static_cast<std::int16_t>(Keyword(kEmptyCellsCodes, fields.empty_cells, r_.empty_cells, p_.empty_cells));
    r_.list_style_position = static_cast<std::int16_t>(Keyword(kListStylePositionCodes, fields.list_position,
                                                               r_.list_style_position, p_.list_style_position));
    r_.list_style_type = static_cast<std::int16_t>(
        Keyword(kListStyleTypeCodes, fields.list_type, r_.list_style_type, p_.list_style_type));
}

void HintDecoder::Background(const HintEntry& hint) {
    auto value = static_cast<std::uint32_t>(hint.value);
    // One 32-bit value holds three fields: the colour in bits 0 to 26, the attachment in bits 27
    // and 28, and the repeat in bits 29 to 31.
    std::uint32_t color = value & 0x7FFFFFF;
    if (color == kNoColor) {
        // "No colour" is stored as -1, which the backdrop computation tests for, so it must not
        // pass through HintColor as ordinary bits.
        r_.background.color = -1;
    } else {
        r_.background.color = HintColor(color, r_.background.color, p_.background.color);
    }
    r_.background.attachment = static_cast<std::int16_t>(
        Keyword(kBackgroundAttachmentCodes, static_cast<int>(HintBits(hint.value, 27, 2)),
                r_.background.attachment, p_.background.attachment));
    r_.background.repeat = static_cast<std::int16_t>(Keyword(kBackgroundRepeatCodes,
                                                             static_cast<int>(HintBits(hint.value, 29, 3)),
                                                             r_.background.repeat, p_.background.repeat));
}

void HintDecoder::BackgroundPosition(const HintEntry& hint) {
    for (int k = 0; k < 2; ++k) {
        HintNumber number = PairNumber(hint, k);
        bool horizontal = k == 0;
        // "Inherit" in either value applies to the whole position: both coordinates and their
        // percentage marks are copied and the loop ends.
        if (number.kind == HintNumber::kInherit) {
            r_.background.horizontal_position = p_.background.horizontal_position;
            r_.background.vertical_position = p_.background.vertical_position;
            r_.background.horizontal_is_percentage = p_.background.horizontal_is_percentage;
            r_.background.vertical_is_percentage = p_.background.vertical_is_percentage;
            return;
        }
        if (!number.IsLength()) continue;
        // A percentage stays a percentage and is marked as one, with hundredths cut off, so 5050
        // becomes 50. A length is stored in pixels with the mark cleared.
        int value = number.percentage ? (number.hundredths ? number.value / 100 : number.value)
                                      : Length(number, 0, horizontal, kInt16Lowest, kInt16Highest, 0);
        if (horizontal) {
            r_.background.horizontal_position = Narrow(value);
            r_.background.horizontal_is_percentage = number.percentage;
        } else {
            r_.background.vertical_position = value;
            r_.background.vertical_is_percentage = number.percentage;
        }
    }
}

// The value is a row of small bit fields. The two page breaks share one code table, and orphans
// and widows have 9 bits each, so they range from 0 to 511.
void HintDecoder::PagedMedia(const HintEntry& hint) {
    r_.page_break_after =
        static_cast<std::int16_t>(Keyword(kPageBreakCodes, static_cast<int>(HintBits(hint.value, 0, 3)),
                                          r_.page_break_after, p_.page_break_after));
    r_.page_break_before =
        static_cast<std::int16_t>(Keyword(kPageBreakCodes, static_cast<int>(HintBits(hint.value, 3, 3)),
                                          r_.page_break_before, p_.page_break_before));
    // Only these single values act; other codes leave the field as it is.
    if (HintBits(hint.value, 6, 2) == 2) r_.page_break_inside = kCssKeywordAvoid;
    if (HintBits(hint.value, 11, 2) == 1) r_.page = nullptr;
    // With the inherit flag set, the record keeps the number it already has.
    if (!(hint.flags & kPagedHintOrphansInherit))
        r_.orphans = static_cast<std::int16_t>(HintBits(hint.value, 13, 9));
    if (!(hint.flags & kPagedHintWidowsInherit))
        r_.widows = static_cast<std::int16_t>(HintBits(hint.value, 22, 9));
}

int HintDecoder::ClipEdge(const CssDeclaration& clip, int index, int fallback, int lowest, int highest,
                          bool horizontal) const {
    int unit = clip.GetValueUnit(index);
    // Auto has no length to convert, and a percentage is treated like auto, so both give the
    // caller's mark.
    if (unit == kCssKeywordAuto || unit == kCssUnitPercent) return fallback;
    int pixels = ConvertLength(facts_.resolution, clip.GetValues(index), unit, horizontal, 0, p_.font_size);
    return pixels == kCssNoLength ? fallback : std::clamp(pixels, lowest, highest);
}

void HintDecoder::Clip(const HintEntry& hint) {
    // The inherit flag covers all four edges together, and the declaration is then not looked at.
    if (hint.flags & 1) {
        r_.clip_top = p_.clip_top;
        r_.clip_right = p_.clip_right;
        r_.clip_bottom = p_.clip_bottom;
        r_.clip_left = p_.clip_left;
        return;
    }
    const auto* clip = static_cast<const CssDeclaration*>(hint.pointer);
    if (!clip) return;
    // These marks stand for an auto edge. The lengths below are limited to start one above them,
    // so a very negative length such as -40000 becomes -32766 and cannot be mistaken for auto.
    constexpr int kAutoVertical = INT32_MIN + 1;
    constexpr int kAutoHorizontal = -32767;
    // The declaration holds its values in the order top, right, bottom, left.
    r_.clip_top = ClipEdge(*clip, 0, kAutoVertical, INT32_MIN + 2, INT32_MAX, false);
    r_.clip_right = Narrow(ClipEdge(*clip, 1, kAutoHorizontal, -32766, 32767, true));
    r_.clip_bottom = ClipEdge(*clip, 2, kAutoVertical, INT32_MIN + 2, INT32_MAX, false);
    r_.clip_left = Narrow(ClipEdge(*clip, 3, kAutoHorizontal, -32766, 32767, true));
}

// The value 45 unpacks to style 1 (slide), direction 1 (left to right), speed index 1 (85) and a
// loop count of 1.
void HintDecoder::Marquee(const HintEntry& hint) {
    static constexpr std::int16_t kStyles[] = {kCssKeywordScroll, kCssKeywordSlide, kCssKeywordAlternate};
    static constexpr std::int16_t kSpeeds[] = {150, 85, 40};
    // Two bits can hold 3 but the table has three entries, so the index is limited to 2. The speed
    // below is handled in the same way.
    r_.marquee_style = kStyles[std::min<std::uint32_t>(HintBits(hint.value, 0, 2), 2)];
    r_.marquee_direction = HintBits(hint.value, 2, 1) ? kCssKeywordLtr : kCssKeywordRtl;
    r_.marquee_speed = kSpeeds[std::min<std::uint32_t>(HintBits(hint.value, 3, 2), 2)];
    r_.marquee_loop = static_cast<std::int32_t>(HintBits(hint.value, 5, 27));
}

namespace {

// The declaration a pointer hint carries, or the parent's for "inherit".
template <typename T>
void ApplyPointer(const HintEntry& hint, T& field, T parent) {
    // Without the inherit flag the pointer is stored even when it is null, which clears a value
    // set by the type defaults.
    field = hint.flags & 1 ? parent : static_cast<T>(hint.pointer);
}

}  // namespace

// Returns true only for a font hint, which tells the caller to work out font_size anew before the
// next hint. The restricted form lets through the float, the colour, the background and some
// offsets, and drops the rest.
bool HintDecoder::Apply(const HintEntry& hint, bool only_author_colors) {
    if (only_author_colors) {
        switch (hint.code) {
            case kHintBox: Box(hint, true); return false;
            case kHintColor: case kHintLeftRight: case kHintTopBottom: case kHintLeft: case kHintTop:
            case kHintBackgroundImage: case kHintBackgroundPosition: case kHintBackground: break;
            default: return false;
        }
    }
    switch (hint.code) {
        case kHintBox: Box(hint, false); break;
        case kHintFont: Font(hint); return true;
        case kHintColor:
            r_.color = hint.value == kHintColorInherit ? p_.color : hint.value;
            break;
        case kHintLeftRight: case kHintTopBottom: case kHintLeft: case kHintRight: case kHintTop: case kHintBottom:
            Offsets(hint);
            break;
        // The lowest 32-bit number is reserved to mean "inherit".
        case kHintZIndex: r_.z_index = hint.value == INT32_MIN ? p_.z_index : hint.value; break;
        case kHintLineHeightAlign: LineHeightAndAlign(hint); break;
        case kHintMargins: case kHintMarginsTopBottom: case kHintMarginsLeftRight:
        case kHintPaddings: case kHintPaddingsTopBottom: case kHintPaddingsLeftRight:
        case kHintBorderWidths: case kHintBorderWidthsLeftRight: case kHintBorderWidthsTopBottom:
            Margins(hint);
            break;
        case kHintBorderAll: case kHintBorderLeft: case kHintBorderRight: case kHintBorderTop: case kHintBorderBottom:
        case kHintOutline:
            Borders(hint);
            break;
        case kHintOutlineWidth: {
            HintNumber number = SingleNumber(hint);
            if (number.kind == HintNumber::kInherit) r_.outline_width = p_.outline_width;
            if (number.IsLength())
                r_.outline_width = Narrow(Length(number, r_.containing_width, true, 0, kInt16Highest, r_.outline_width));
            break;
        }
        case kHintCursor:
            if (hint.flags & 1) {
                r_.cursor = p_.cursor;
            } else if (hint.flags >> 1) {
                r_.cursor = hint.flags >> 1;
            }
            break;
        case kHintBorderSpacing:
            for (int k = 0; k < 2; ++k) {
                HintNumber number = PairNumber(hint, k);
                std::int16_t& field = k == 0 ? r_.border_spacing_x : r_.border_spacing_y;
                if (number.kind == HintNumber::kInherit) field = k == 0 ? p_.border_spacing_x : p_.border_spacing_y;
                // The second value counts from the containing height, and one that is not known is
                // taken as 0.
                if (number.IsLength())
                    field = Narrow(Length(number, k == 0 ? r_.containing_width : std::max(r_.containing_height, 0), k == 0, 0,
                                          kInt16Highest, field));
            }
            break;
        case kHintTextIndent: {
            HintNumber number = SingleNumber(hint);
            if (number.kind == HintNumber::kInherit) r_.text_indent = p_.text_indent;
            if (number.IsLength())
                r_.text_indent =
                    Narrow(Length(number, r_.containing_width, true, kInt16Lowest, kInt16Highest, r_.text_indent));
            break;
        }
        case kHintWidth: case kHintHeight: case kHintWidthHeight: Sizes(hint); break;
        case kHintMinWidth: case kHintMinHeight: case kHintMinSize:
        case kHintMaxWidth: case kHintMaxHeight: case kHintMaxSize:
            MinMax(hint);
            break;
        case kHintListStyleImage: ApplyPointer(hint, r_.list_style_image, p_.list_style_image); break;
        case kHintSpacing: Spacing(hint); break;
        case kHintTableAndList: TableAndList(hint); break;
        case kHintBackgroundImage: ApplyPointer(hint, r_.background.image, p_.background.image); break;
        case kHintBackgroundPosition: BackgroundPosition(hint); break;
        case kHintBackground: Background(hint); break;
        case kHintPagedMedia: PagedMedia(hint); break;
        case kHintPageName: r_.page = static_cast<const char16_t*>(hint.pointer); break;
        case kHintClip: Clip(hint); break;
        case kHintContent: ApplyPointer(hint, r_.content, p_.content); break;
        case kHintCounterReset: ApplyPointer(hint, r_.counter_reset, p_.counter_reset); break;
        case kHintCounterIncrement: ApplyPointer(hint, r_.counter_increment, p_.counter_increment); break;
        case kHintQuotes:
            // The inherit flag leaves the quotes already in the record, so no copy from the parent
            // is made here.
            if (!(hint.flags & 1)) r_.quotes = static_cast<const CssDeclaration*>(hint.pointer);
            break;
        case kHintReplace: ApplyPointer(hint, r_.replace, p_.replace); break;
        case kHintMarquee: Marquee(hint); break;
        // An unknown code is ignored and changes nothing in the record.
        default: break;
    }
    return false;
}

}  // namespace velka
