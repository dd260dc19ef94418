/*
 * Turns the terms of one CSS property value into declarations appended to list_. Each entry method
 * reads property_ and the count_ terms through Term(), and answers kDone or kRejected. A shorthand
 * first collects its parts in local variables and then writes a declaration for each longhand it
 * covers, with a default for a part left out. Rejections and failed text copies come before the
 * first append, so a refused value leaves no half of a shorthand behind. The two Read helpers
 * serve both a shorthand and a single property, and answer 0 for success and 1 for failure
 * instead.
 */
#include <algorithm>

#include "core/allocation.h"
#include "style/cascade/style_font_queries.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/parser/css_value_reader.h"
#include "style/vocabulary/css_vocabulary.h"

// The shorthand properties, the border and outline longhands that share the
// border rule, the list-valued properties, positions and family lists.

namespace velka {
namespace css_values {

namespace {

// Caps font families, generated-content items and access keys alike. Reading stops at the cap and
// the items after it are dropped; the value is still accepted.
constexpr int kMaxListItems = 30;
// Longer names, quoted or not, are cut to this many characters before the font lookup.
constexpr int kLongestFamilyName = 255;
// A border colour that was not given by a border shorthand.
constexpr std::int32_t kColorNotGiven = 0x5000000;

// The range test needs the border styles from hidden to outset to stay contiguous in the keyword
// vocabulary. None lies outside that run and is tested apart.
bool IsBorderStyle(int keyword) {
    return keyword == kCssKeywordNone || (keyword >= kCssKeywordHidden && keyword <= kCssKeywordOutset);
}

bool IsBorderWidthKeyword(int keyword) {
    return keyword == kCssKeywordThin || keyword == kCssKeywordMedium || keyword == kCssKeywordThick;
}

// Also decides which words of a family list are stored as a flagged keyword instead of being
// looked up as a font name, so the serif to monospace run must hold nothing else.
bool IsGenericFamily(int keyword) { return keyword >= kCssKeywordSerif && keyword <= kCssKeywordMonospace; }

// The list markers sit in two separate keyword runs. Since none counts as a type, a list-style
// shorthand takes the word none for the type and not for the image.
bool IsListStyleType(int keyword) {
    return keyword == kCssKeywordNone || (keyword >= kCssKeywordDisc && keyword <= kCssKeywordBox) ||
           (keyword >= kCssKeywordDecimal && keyword <= kCssKeywordKatakanaIroha);
}

// ReadBackgroundPosition treats a keyword of this run that is not left, right, top or bottom as
// the centre, so a new keyword placed inside the run would silently mean 50%.
bool IsPositionKeyword(int keyword) { return keyword >= kCssKeywordLeft && keyword <= kCssKeywordBottom; }

// One side value of a box shorthand or one part of a border shorthand.
struct Part {
    // Tells which of the fields below count. The border and font shorthands read kNone as "not
    // given yet", which is how they catch duplicates and pick defaults.
    enum Kind { kNone, kKeyword, kNumber, kColor } kind = kNone;
    int keyword = 0;
    float number = 0;
    // Holds a CssTerm kind such as kPx or kPercentage, and means something only for kNumber.
    int unit = 0;
    std::int32_t color = 0;
    // Filled by ColorValue together with color; the two must travel on to AddColor as a pair.
    bool reference = false;
};

// The texts of generated-content items, freed once the declaration copied
// them.
struct ItemTexts {
    CssGenContentItem items[kMaxListItems + 1];
    int count = 0;
    // Runs on every way out, including a rejection or a CopyFailed thrown halfway through the
    // list. An item that holds a number has no text to release, hence the HasText test.
    ~ItemTexts() {
        for (int i = 0; i < count; ++i)
            if (items[i].HasText()) Deallocate(items[i].text);
    }
    // Callers test this before each term and add at most one item per term, which keeps the index
    // inside the array. AddText and AddNumber do no check of their own.
    bool Full() const { return count >= kMaxListItems; }
    // Takes over the text: from here on the destructor frees it, so the caller must not.
    void AddText(int type, char16_t* text) {
        items[count].type = static_cast<std::uint16_t>(type);
        items[count++].text = text;
    }
    void AddNumber(int type, std::int32_t number) {
        items[count].type = static_cast<std::uint16_t>(type);
        items[count++].number = number;
    }
};

}  // namespace

// Reads one to four values for margin, padding, border-width, border-color or border-style. The
// first loop checks every term into sides, and only then does the second loop write the four
// longhands.
int ValueReader::BoxShorthand() {
    if (count_ > 4) return kDone;
    if (count_ == 0) return kRejected;
    Part sides[4];
    for (int i = 0; i < count_; ++i) {
        const CssTerm& term = Term(i);
        Part& part = sides[i];
        int keyword = KeywordOfTerm(term);
        // Inherit is valid only as the sole value. Beside other values it falls through to the
        // checks below, as it is not among the keywords they list.
        if (keyword == kCssKeywordInherit && count_ == 1) {
            part.kind = Part::kKeyword;
            part.keyword = keyword;
            continue;
        }
        bool fits = false;
        // Each property admits its own keywords. Padding has none, so it lands in the default case
        // and its terms must pass as numbers.
        switch (property_) {
            case kCssPropertyMargin: fits = keyword == kCssKeywordAuto; break;
            case kCssPropertyBorderColor: fits = keyword == kCssKeywordTransparent; break;
            case kCssPropertyBorderStyle: fits = IsBorderStyle(keyword); break;
            case kCssPropertyBorderWidth: fits = IsBorderWidthKeyword(keyword); break;
            default: break;
        }
        if (fits) {
            part.kind = Part::kKeyword;
            part.keyword = keyword;
            continue;
        }
        // A border colour term ends here either way: it is a colour or the whole value is refused,
        // so the numeric checks below never see one.
        if (property_ == kCssPropertyBorderColor) {
            if (!ColorValue(term, part.color, part.reference)) return kRejected;
            part.kind = Part::kColor;
            continue;
        }
        // Border styles are keywords only, so a style term that did not fit above has no second
        // chance as a number.
        if (property_ == kCssPropertyBorderStyle || !CssTerm::IsNumeric(term.kind)) return kRejected;
        // Margins may be negative; padding and border widths may not.
        if (term.number < 0 && property_ != kCssPropertyMargin) return kRejected;
        if (term.kind == CssTerm::kOtherDimension) return kRejected;
        part.kind = Part::kNumber;
        part.number = term.number;
        part.unit = term.kind;
        // A nonzero number needs a unit, except in quirks mode, where "margin: 5" is read as 5px.
        // Zero is fine without one and keeps kNumber as its unit.
        if (term.kind == CssTerm::kNumber && term.number != 0) {
            if (!quirks_) return kRejected;
            part.unit = CssTerm::kPx;
        }
    }
    // Top, right, bottom, left from one to four values.
    static constexpr int kSideOf[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    // The rows must stay in the order that row is chosen in below, and the columns in the order
    // top, right, bottom, left that kSideOf assumes.
    static constexpr int kLonghands[][4] = {
        {kCssPropertyMarginTop, kCssPropertyMarginRight, kCssPropertyMarginBottom, kCssPropertyMarginLeft},
        {kCssPropertyPaddingTop, kCssPropertyPaddingRight, kCssPropertyPaddingBottom, kCssPropertyPaddingLeft},
        {kCssPropertyBorderTopWidth, kCssPropertyBorderRightWidth, kCssPropertyBorderBottomWidth,
         kCssPropertyBorderLeftWidth},
        {kCssPropertyBorderTopColor, kCssPropertyBorderRightColor, kCssPropertyBorderBottomColor,
         kCssPropertyBorderLeftColor},
        {kCssPropertyBorderTopStyle, kCssPropertyBorderRightStyle, kCssPropertyBorderBottomStyle,
         kCssPropertyBorderLeftStyle},
    };
    // The last row is the fallback, so a property that is none of the four named here is written
    // as border-style.
    int row = property_ == kCssPropertyMargin        ? 0
              : property_ == kCssPropertyPadding     ? 1
              : property_ == kCssPropertyBorderWidth ? 2
              : property_ == kCssPropertyBorderColor ? 3
                                                     : 4;
    for (int side = 0; side < 4; ++side) {
        // Picks the value for this side by the number of values given. With "1px 2px 3px" the row
        // is {0, 1, 2, 1}: top 1px, right 2px, bottom 3px, and left repeats the 2px of the right
        // side.
        const Part& part = sides[kSideOf[count_][side]];
        int property = kLonghands[row][side];
        if (part.kind == Part::kKeyword) {
            AddKeywordDecl(list_, property, part.keyword, important_);
        } else if (part.kind == Part::kColor) {
            AddColor(property, part.color, part.reference);
        } else {
            AddNumberDecl(list_, property, part.number, part.unit, important_);
        }
    }
    return kDone;
}

namespace {

// The colour, style and width properties of one side of a border rule.
struct BorderSideProperties {
    int color;
    int style;
    int width;
};

constexpr BorderSideProperties kTopSide = {kCssPropertyBorderTopColor, kCssPropertyBorderTopStyle,
                                           kCssPropertyBorderTopWidth};
constexpr BorderSideProperties kLeftSide = {kCssPropertyBorderLeftColor, kCssPropertyBorderLeftStyle,
                                            kCssPropertyBorderLeftWidth};
constexpr BorderSideProperties kRightSide = {kCssPropertyBorderRightColor, kCssPropertyBorderRightStyle,
                                             kCssPropertyBorderRightWidth};
constexpr BorderSideProperties kBottomSide = {kCssPropertyBorderBottomColor, kCssPropertyBorderBottomStyle,
                                              kCssPropertyBorderBottomWidth};
constexpr BorderSideProperties kOutlineSide = {kCssPropertyOutlineColor, kCssPropertyOutlineStyle,
                                               kCssPropertyOutlineWidth};

// The sides a border property covers, and whether it is a shorthand or
// gives only a style or only a width.
struct BorderRule {
    // Only the first count entries are filled; the rest are zero and must not be used as
    // properties.
    BorderSideProperties sides[4];
    int count;
    bool shorthand;
    // This flag and width_only are never both set, and neither is set for a shorthand. They bar
    // the other kind of term while reading and limit what inherit writes.
    bool style_only;
    bool width_only;
};

// The default case stands for border-bottom-width, so a property without a case of its own would
// be written to that longhand.
BorderRule BorderRuleOf(int property) {
    switch (property) {
        case kCssPropertyBorder: return {{kTopSide, kLeftSide, kRightSide, kBottomSide}, 4, true, false, false};
        case kCssPropertyBorderTop: return {{kTopSide}, 1, true, false, false};
        case kCssPropertyBorderLeft: return {{kLeftSide}, 1, true, false, false};
        case kCssPropertyBorderRight: return {{kRightSide}, 1, true, false, false};
        case kCssPropertyBorderBottom: return {{kBottomSide}, 1, true, false, false};
        case kCssPropertyOutline: return {{kOutlineSide}, 1, true, false, false};
        case kCssPropertyOutlineStyle: return {{kOutlineSide}, 1, false, true, false};
        case kCssPropertyOutlineWidth: return {{kOutlineSide}, 1, false, false, true};
        case kCssPropertyBorderTopStyle: return {{kTopSide}, 1, false, true, false};
        case kCssPropertyBorderLeftStyle: return {{kLeftSide}, 1, false, true, false};
        case kCssPropertyBorderRightStyle: return {{kRightSide}, 1, false, true, false};
        case kCssPropertyBorderBottomStyle: return {{kBottomSide}, 1, false, true, false};
        case kCssPropertyBorderTopWidth: return {{kTopSide}, 1, false, false, true};
        case kCssPropertyBorderLeftWidth: return {{kLeftSide}, 1, false, false, true};
        case kCssPropertyBorderRightWidth: return {{kRightSide}, 1, false, false, true};
        default: return {{kBottomSide}, 1, false, false, true};
    }
}

}  // namespace

// Handles border, its four sides, outline, and the style and width longhands with one loop. The
// terms may come in any order, each part at most once: "thin solid red" gives a width, a style and
// a colour by what each term is, not by where it stands.
int ValueReader::BorderShorthand() {
    BorderRule rule = BorderRuleOf(property_);
    bool outline_single = property_ == kCssPropertyOutlineStyle || property_ == kCssPropertyOutlineWidth;
    if (count_ == 0) return kRejected;
    if (count_ == 1 && KeywordOf(0) == kCssKeywordInherit) {
        if (!rule.shorthand && !outline_single) return kDone;
        for (int k = 0; k < rule.count; ++k) {
            // A shorthand passes inherit to colour, style and width of each side. For a single
            // outline longhand the flags leave only the one it names.
            if (rule.shorthand) AddKeywordDecl(list_, rule.sides[k].color, kCssKeywordInherit, important_);
            if (!rule.width_only) AddKeywordDecl(list_, rule.sides[k].style, kCssKeywordInherit, important_);
            if (!rule.style_only) AddKeywordDecl(list_, rule.sides[k].width, kCssKeywordInherit, important_);
        }
        return kDone;
    }
    Part style, width, color;
    // Kept apart from color because it is written to outline-color alone, yet it fills the same
    // slot: invert and a colour exclude each other, whichever comes first.
    bool invert = false;
    for (int i = 0; i < count_; ++i) {
        const CssTerm& term = Term(i);
        int keyword = KeywordOfTerm(term);
        // Tested before the colour branch, so a style word is never offered to ColorValue. A width
        // longhand skips this branch and refuses the word at the end of the chain.
        if (IsBorderStyle(keyword) && !rule.width_only) {
            if (style.kind != Part::kNone) return kRejected;
            // CSS gives outline-style the border styles without hidden.
            if (keyword == kCssKeywordHidden && property_ == kCssPropertyOutlineStyle) return kRejected;
            style.kind = Part::kKeyword;
            style.keyword = keyword;
        } else if ((IsBorderWidthKeyword(keyword) || (CssTerm::IsNumeric(term.kind) && term.number >= 0 &&
                                                      term.kind != CssTerm::kOtherDimension)) &&
                   !rule.style_only) {
            // A second width is refused outright; a further number is not tried as a colour.
            if (width.kind != Part::kNone) return kRejected;
            // The branch lets in a width keyword or a numeric term, so a positive keyword code is
            // enough to tell them apart.
            width.kind = keyword > 0 ? Part::kKeyword : Part::kNumber;
            width.keyword = keyword;
            width.number = term.number;
            width.unit = term.kind == CssTerm::kNumber && term.number != 0 && quirks_ ? CssTerm::kPx : term.kind;
        } else if (rule.shorthand && keyword == kCssKeywordInvert) {
            if (color.kind != Part::kNone || invert) return kRejected;
            invert = true;
        } else if (rule.shorthand && keyword == kCssKeywordTransparent) {
            if (color.kind != Part::kNone || invert) return kRejected;
            color.kind = Part::kKeyword;
            color.keyword = keyword;
        } else if (rule.shorthand && ColorValue(term, color.color, color.reference)) {
            if (color.kind != Part::kNone || invert) return kRejected;
            color.kind = Part::kColor;
        } else {
            return kRejected;
        }
    }
    if (invert) AddKeywordDecl(list_, kCssPropertyOutlineColor, kCssKeywordInvert, important_);
    bool outline = property_ == kCssPropertyOutline;
    // For outline with invert, the colour declaration has already been added above, and a second
    // one would override it.
    if (rule.shorthand && !(outline && invert)) {
        for (int k = 0; k < rule.count; ++k) {
            if (color.kind == Part::kColor) {
                AddColor(rule.sides[k].color, color.color, color.reference);
            } else if (color.kind == Part::kKeyword) {
                AddKeywordDecl(list_, rule.sides[k].color, color.keyword, important_);
            } else {
                // The colour is written even when omitted, so that the shorthand replaces a colour
                // set earlier. The marker keeps "not given" distinct from a colour the author
                // wrote.
                AddLongDecl(list_, rule.sides[k].color, kColorNotGiven, important_);
            }
        }
    }
    // A shorthand fills in medium when no width was given. For a style longhand width stays kNone,
    // as its terms cannot reach the width branch, and nothing is written here.
    if (rule.shorthand || width.kind != Part::kNone) {
        for (int k = 0; k < rule.count; ++k) {
            if (width.kind == Part::kNumber) {
                AddNumberDecl(list_, rule.sides[k].width, width.number, width.unit, important_);
            } else {
                AddKeywordDecl(list_, rule.sides[k].width,
                               width.kind == Part::kKeyword ? width.keyword : kCssKeywordMedium, important_);
            }
        }
    }
    // Follows the rule used for the width, with none as the default: "border: 2px" therefore also
    // sets the style of all four sides to none.
    if (rule.shorthand || style.kind != Part::kNone)
        for (int k = 0; k < rule.count; ++k)
            AddKeywordDecl(list_, rule.sides[k].style, style.kind != Part::kNone ? style.keyword : kCssKeywordNone,
                           important_);
    return kDone;
}

// Reads one or two terms from index on, as horizontal and vertical offset. On success it moves
// index past what it used and answers 0. On failure it answers 1 and index stays, so the caller
// can try the same term as something else.
int ValueReader::ReadBackgroundPosition(int& index, float values[2], int units[2]) const {
    int keywords[2] = {0, 0};
    int used = 0;
    for (int k = 0; k < 2 && index + k < count_; ++k) {
        const CssTerm& term = Term(index + k);
        int keyword = KeywordOfTerm(term);
        if (IsPositionKeyword(keyword)) {
            // Keywords are only noted here. What they mean depends on the other term, so they turn
            // into percentages below once both are known.
            keywords[k] = keyword;
        } else if (term.kind == CssTerm::kPercentage || IsLengthUnit(term.kind) ||
                   (term.kind == CssTerm::kNumber && term.number == 0)) {
            values[k] = term.number;
            // The only unitless number that gets this far is zero, and it is stored as 0px.
            units[k] = term.kind == CssTerm::kNumber ? CssTerm::kPx : term.kind;
        } else {
            // A term that fits no position ends the pair without an error, as it may belong to the
            // next part of a background shorthand.
            break;
        }
        ++used;
    }
    if (used == 0) return 1;
    auto percent = [&](int k, float value) {
        values[k] = value;
        units[k] = CssTerm::kPercentage;
    };
    // Centre is neither end of its axis, so in both functions it falls out as 50.
    auto x_of = [](int keyword) { return keyword == kCssKeywordLeft ? 0.0f : keyword == kCssKeywordRight ? 100.0f : 50.0f; };
    auto y_of = [](int keyword) { return keyword == kCssKeywordTop ? 0.0f : keyword == kCssKeywordBottom ? 100.0f : 50.0f; };
    auto horizontal = [](int keyword) { return keyword == kCssKeywordLeft || keyword == kCssKeywordRight; };
    auto vertical = [](int keyword) { return keyword == kCssKeywordTop || keyword == kCssKeywordBottom; };
    if (used == 1) {
        int keyword = keywords[0];
        // A lone length or percentage is the horizontal offset, already stored, and the vertical
        // one is centred: "20px" means 20px 50%.
        if (!keyword) {
            percent(1, 50);
        } else if (vertical(keyword)) {
            // A lone top or bottom belongs to the vertical axis: "top" gives 50% 0%.
            percent(0, 50);
            percent(1, y_of(keyword));
        } else {
            percent(0, x_of(keyword));
            percent(1, 50);
        }
    } else if (!keywords[0] && keywords[1]) {
        // When a length is mixed with a keyword the order is fixed, horizontal first. "20px top"
        // is valid and "20px left" is not.
        if (horizontal(keywords[1])) return 1;
        percent(1, y_of(keywords[1]));
    } else if (keywords[0] && !keywords[1]) {
        // The mirror case: "left 20px" is valid, while "top 20px" would put a vertical keyword in
        // the horizontal place.
        if (vertical(keywords[0])) return 1;
        percent(0, x_of(keywords[0]));
    } else if (keywords[0] && keywords[1]) {
        int a = keywords[0];
        int b = keywords[1];
        // Two keywords may come in either order, so they are turned to horizontal first. "top
        // left" becomes left, top and gives 0% 0%; "top center" becomes center, top and gives 50%
        // 0%.
        if (horizontal(b) || vertical(a)) std::swap(a, b);
        // After the swap, a keyword still on the wrong axis means both named the same one. "left
        // right" becomes right, left and is refused, while "center center" passes.
        bool valid = !horizontal(b) && !vertical(a) && !(a == b && a != kCssKeywordCenter);
        if (!valid) return 1;
        percent(0, x_of(a));
        percent(1, y_of(b));
    }
    index += used;
    return 0;
}

int ValueReader::BackgroundPosition() {
    if (KeywordIfAllowed({kCssKeywordInherit}) == kDone) return kDone;
    float values[2] = {0, 0};
    int units[2] = {CssTerm::kPercentage, CssTerm::kPercentage};
    int index = 0;
    // The position must use up the whole value here, so a third term is refused. The background
    // shorthand carries on with the remaining terms instead.
    if (ReadBackgroundPosition(index, values, units) != 0 || index != count_) return kRejected;
    AddNumberPairDecl(list_, property_, values[0], values[1], units[0], units[1], important_);
    return kDone;
}

// Reads the families from term start to the end and adds one font-family declaration. Both
// failures, a term that is no name and an empty list, come before that append.
int ValueReader::ReadFontFamilyList(int start) {
    std::uint16_t entries[kMaxListItems];
    int count = 0;
    for (int i = start; i < count_ && count < kMaxListItems; ++i) {
        const CssTerm& term = Term(i);
        // Commas are only skipped here; the lookahead below uses them to find where an unquoted
        // name ends.
        if (term.kind == CssTerm::kComma) continue;
        if (term.kind == CssTerm::kString) {
            const char16_t* name = Text(term, kLongestFamilyName);
            // Quoted names are always looked up as fonts, so "serif" in quotes is not the generic
            // family. The length passed must be cut the same way as the text.
            entries[count++] = static_cast<std::uint16_t>(FindFamilyFont(name, std::min(term.length, kLongestFamilyName)));
            continue;
        }
        if (term.kind != CssTerm::kIdent) return 1;
        int keyword = KeywordOfTerm(term);
        // Tells whether the word stands alone between commas. Only then can it be a generic
        // family: in "serif foo" it is the start of a longer name.
        bool single = i + 1 >= count_ || Term(i + 1).kind == CssTerm::kComma;
        if (IsGenericFamily(keyword) && single) {
            // The flag separates a generic keyword from a font number in the same 16-bit entry.
            entries[count++] = static_cast<std::uint16_t>(CssFontListDecl::kGenericFamilyFlag | keyword);
            continue;
        }
        // A family name of several words runs to the next comma.
        int length = single ? term.length : parser_->Text()->MeasureListItem(term.start);
        // Steps over the remaining words so that "Times New Roman" gives one entry and not three.
        // The name is copied from the source text starting at its first word, so the text between
        // the words is kept.
        while (i + 1 < count_ && Term(i + 1).kind != CssTerm::kComma) {
            if (Term(i + 1).kind != CssTerm::kIdent) return 1;
            ++i;
        }
        length = std::min(length, kLongestFamilyName);
        char16_t* name = parser_->Text()->CopyTextAlloc(term.start, length);
        if (!name) throw CopyFailed{};
        entries[count++] = static_cast<std::uint16_t>(FindFamilyFont(name, length));
        // The copy serves only the lookup; the entry keeps the number that came back.
        Deallocate(name);
    }
    if (count == 0) return 1;
    AddFontListDecl(list_, kCssPropertyFontFamily, entries, count, important_);
    return 0;
}

int ValueReader::FontFamily() {
    if (KeywordIfAllowed({kCssKeywordInherit}) == kDone) return kDone;
    return ReadFontFamilyList(0) == 0 ? kDone : kRejected;
}

// Expects style, variant and weight in any order, then the size, an optional slash with the line
// height, and last the families. Finding the size switches the loop from the first group to the
// rest.
int ValueReader::FontShorthand() {
    if (count_ == 0) return kRejected;
    int first = KeywordOf(0);
    // A system font name is stored as a single font-family keyword and the other font longhands
    // are not written here. The menu of the system is folded into the plain menu keyword.
    if ((first >= kCssKeywordCaption && first <= kCssKeywordStatusBar) || first == kCssKeywordSysMenu) {
        AddKeywordDecl(list_, kCssPropertyFontFamily, first == kCssKeywordSysMenu ? kCssKeywordMenu : first,
                       important_);
        return kDone;
    }
    if (count_ == 1 && first == kCssKeywordInherit) {
        for (int property : {kCssPropertyFontStyle, kCssPropertyFontVariant, kCssPropertyFontWeight,
                             kCssPropertyFontSize, kCssPropertyLineHeight, kCssPropertyFontFamily})
            AddKeywordDecl(list_, property, kCssKeywordInherit, important_);
        return kDone;
    }
    // Style, variant and weight: keyword codes, or for the weight a number
    // of hundreds (its keyword 0).
    int style = 0, variant = 0, weight = 0, weight_number = 0;
    Part size, line_height;
    // Stays negative until the first family term is found, which also ends the loop.
    int family_start = -1;
    // A "normal" taken by one part moves on to the next part that is unset.
    auto move_normal = [&](int& from, std::initializer_list<int*> later) {
        // Hands the normal to the first unset part and then clears the source. In "normal italic",
        // normal first lands in style; when italic arrives it moves on to variant, and style is
        // free for italic.
        for (int* part : later)
            if (!*part) {
                *part = from;
                break;
            }
        from = 0;
    };
    for (int i = 0; i < count_ && family_start < 0; ++i) {
        const CssTerm& term = Term(i);
        int keyword = KeywordOfTerm(term);
        if (size.kind == Part::kNone) {
            if (keyword == kCssKeywordItalic || keyword == kCssKeywordOblique) {
                // After the move, style is still set only if it held something other than normal,
                // so "italic oblique" is refused.
                if (style == kCssKeywordNormal) move_normal(style, {&variant, &weight});
                if (style) return kRejected;
                style = keyword;
                continue;
            }
            if (keyword == kCssKeywordSmallCaps) {
                if (variant == kCssKeywordNormal) move_normal(variant, {&weight});
                if (variant) return kRejected;
                variant = keyword;
                continue;
            }
            if (keyword == kCssKeywordBold || keyword == kCssKeywordBolder || keyword == kCssKeywordLighter) {
                // Weight is the last part a normal can land in, so here it is simply dropped
                // instead of moved.
                if (weight == kCssKeywordNormal) weight = 0;
                if (weight || weight_number) return kRejected;
                weight = keyword;
                continue;
            }
            if (keyword == kCssKeywordNormal || keyword == kCssKeywordInherit) {
                // Normal and inherit do not say which part they mean, so they fill the first free
                // one in the order style, variant, weight. A fourth finds no slot and the value is
                // refused.
                int* slot = !style ? &style : !variant ? &variant : !weight && !weight_number ? &weight : nullptr;
                if (!slot) return kRejected;
                *slot = keyword;
                continue;
            }
            if (keyword >= kCssKeywordXxSmall && keyword <= kCssKeywordSmaller) {
                size.kind = Part::kKeyword;
                size.keyword = keyword;
                continue;
            }
            if (term.kind == CssTerm::kNumber) {
                if (term.number >= 100 && term.number <= 900 && !weight && !weight_number) {
                    // Weights are kept in hundreds: 700 becomes 7, and the division drops a
                    // remainder, so 650 becomes 6.
                    weight_number = static_cast<int>(term.number) / 100;
                    continue;
                }
                if (term.number != 0 && !quirks_) return kRejected;
                continue;
            }
            if (term.kind == CssTerm::kPercentage || IsLengthUnit(term.kind)) {
                // A length or percentage in this place is the font size, which must not be
                // negative.
                if (term.number < 0) return kRejected;
                size.kind = Part::kNumber;
                size.number = term.number;
                size.unit = term.kind;
                continue;
            }
            if (CssTerm::IsNumeric(term.kind)) return kRejected;
        } else if (term.kind == CssTerm::kSlash && line_height.kind == Part::kNone && i + 1 < count_) {
            // The term after the slash is consumed here, so the loop never sees it on its own. The
            // condition above makes sure that it exists; a slash at the very end is refused.
            const CssTerm& next = Term(++i);
            int next_keyword = KeywordOfTerm(next);
            if (next_keyword == kCssKeywordNormal || next_keyword == kCssKeywordInherit) {
                line_height.kind = Part::kKeyword;
                line_height.keyword = next_keyword;
            } else if (CssTerm::IsNumeric(next.kind) && next.number >= 0) {
                line_height.kind = Part::kNumber;
                line_height.number = next.number;
                line_height.unit = next.kind;
            } else {
                return kRejected;
            }
            continue;
        }
        if (term.kind == CssTerm::kIdent || term.kind == CssTerm::kString) {
            // Before the size, a word that matched nothing above also ends up here. The loop then
            // stops with no size, and the check below refuses the value.
            family_start = i;
            continue;
        }
        return kRejected;
    }
    // Size and family are the two parts that a font shorthand cannot leave out.
    if (size.kind == Part::kNone || family_start < 0) return kRejected;
    // Must come before the other declarations: the family list can still fail, and at this point
    // nothing has been added.
    if (ReadFontFamilyList(family_start) != 0) return kRejected;
    // All remaining longhands are written from here on, with normal for those not given, so the
    // shorthand also resets what earlier declarations set.
    AddKeywordDecl(list_, kCssPropertyFontStyle, style ? style : kCssKeywordNormal, important_);
    AddKeywordDecl(list_, kCssPropertyFontVariant, variant ? variant : kCssKeywordNormal, important_);
    // These three depend on the parent's weight and stay keywords. The other weights can be given
    // as a number at once.
    if (weight == kCssKeywordBolder || weight == kCssKeywordLighter || weight == kCssKeywordInherit) {
        AddKeywordDecl(list_, kCssPropertyFontWeight, weight, important_);
    } else {
        // Uses the same hundreds as above: bold is stored as 7, like 700, and normal or no weight
        // as 4.
        AddNumberDecl(list_, kCssPropertyFontWeight,
                      static_cast<float>(weight_number ? weight_number : weight == kCssKeywordBold ? 7 : 4),
                      CssTerm::kNumber, important_);
    }
    if (size.kind == Part::kKeyword) {
        AddKeywordDecl(list_, kCssPropertyFontSize, size.keyword, important_);
    } else {
        AddNumberDecl(list_, kCssPropertyFontSize, size.number, size.unit, important_);
    }
    if (line_height.kind == Part::kNumber) {
        AddNumberDecl(list_, kCssPropertyLineHeight, line_height.number, line_height.unit, important_);
    } else {
        AddKeywordDecl(list_, kCssPropertyLineHeight,
                       line_height.kind == Part::kKeyword ? line_height.keyword : kCssKeywordNormal, important_);
    }
    return kDone;
}

// Collects attachment, repeat, position, colour and image in any order, then writes all five
// longhands. A repeated attachment or repeat keyword overrides the earlier one.
int ValueReader::BackgroundShorthand() {
    constexpr int kBackgroundParts[] = {kCssPropertyBackgroundAttachment, kCssPropertyBackgroundRepeat,
                                        kCssPropertyBackgroundPosition, kCssPropertyBackgroundColor,
                                        kCssPropertyBackgroundImage};
    if (count_ == 1 && KeywordOf(0) == kCssKeywordInherit) {
        for (int property : kBackgroundParts) AddKeywordDecl(list_, property, kCssKeywordInherit, important_);
        return kDone;
    }
    int attachment = 0, repeat = 0, color_keyword = 0, image_keyword = 0;
    Part color;
    bool has_position = false;
    float position[2] = {0, 0};
    int units[2] = {CssTerm::kPercentage, CssTerm::kPercentage};
    char16_t* image = nullptr;
    struct ImageText {
        // Refers to the variable itself and not to its value at this point, so the guard frees
        // whatever text image holds on leaving, also after a rejection or an exception.
        char16_t*& text;
        ~ImageText() { Deallocate(text); }
    } image_owner{image};
    bool taken = false;
    for (int i = 0; i < count_;) {
        const CssTerm& term = Term(i);
        int keyword = KeywordOfTerm(term);
        taken = true;
        if (keyword == kCssKeywordScroll || keyword == kCssKeywordFixed) {
            attachment = keyword;
        } else if (keyword >= kCssKeywordRepeat && keyword <= kCssKeywordNoRepeat) {
            repeat = keyword;
        } else if (IsPositionKeyword(keyword) || CssTerm::IsNumeric(term.kind)) {
            // A copy, so that a failed attempt leaves i on the term and it can be tried as a
            // colour.
            int index = i;
            if (!has_position && ReadBackgroundPosition(index, position, units) == 0) {
                has_position = true;
                // Jumps past the one or two terms the position used; the continue avoids the extra
                // step at the end of the loop.
                i = index;
                continue;
            }
            // Reached when the position is already known or the term does not start one. A bare
            // number such as 123456 is no position and gets its chance as a colour here.
            if (!ColorValue(term, color.color, color.reference)) return kRejected;
            color.kind = Part::kColor;
        } else if (keyword == kCssKeywordTransparent || keyword == kCssKeywordInherit) {
            color_keyword = keyword;
        } else if (keyword == kCssKeywordNone) {
            image_keyword = keyword;
        } else if (term.kind == CssTerm::kUri) {
            Deallocate(image);
            image = Address(term);
        } else if (term.kind == CssTerm::kSkin) {
            Deallocate(image);
            image = parser_->Text()->CopySkinReference(term.start, term.length);
            if (!image) throw CopyFailed{};
        } else if (term.kind == CssTerm::kColor || term.kind == CssTerm::kIdent) {
            if (!ColorValue(term, color.color, color.reference)) return kRejected;
            color.kind = Part::kColor;
        } else {
            taken = false;
        }
        ++i;
    }
    if (!taken && !has_position && color.kind == Part::kNone && !image) return kRejected;
    // Parts not given get their initial values: scroll, repeat, 0% 0%, transparent and none.
    AddKeywordDecl(list_, kCssPropertyBackgroundAttachment, attachment ? attachment : kCssKeywordScroll, important_);
    AddKeywordDecl(list_, kCssPropertyBackgroundRepeat, repeat ? repeat : kCssKeywordRepeat, important_);
    AddNumberPairDecl(list_, kCssPropertyBackgroundPosition, position[0], position[1], units[0], units[1], important_);
    // A colour value wins over a transparent or inherit keyword in the same shorthand, whichever
    // came last. In the same way an image wins over none below.
    if (color.kind == Part::kColor) {
        AddColor(kCssPropertyBackgroundColor, color.color, color.reference);
    } else {
        AddKeywordDecl(list_, kCssPropertyBackgroundColor, color_keyword ? color_keyword : kCssKeywordTransparent,
                       important_);
    }
    if (image) {
        AddOwnedStringDecl(list_, kCssPropertyBackgroundImage, image, important_, true);
        // The declaration owns the text now; without this line the guard would free it as well.
        image = nullptr;
    } else {
        AddKeywordDecl(list_, kCssPropertyBackgroundImage, image_keyword ? image_keyword : kCssKeywordNone,
                       important_);
    }
    return kDone;
}

// Takes position, type and image in any order, each at most once, since a term whose part is
// already set falls through to the rejection.
int ValueReader::ListStyleShorthand() {
    if (count_ == 1 && KeywordOf(0) == kCssKeywordInherit) {
        for (int property :
             {kCssPropertyListStylePosition, kCssPropertyListStyleType, kCssPropertyListStyleImage})
            AddKeywordDecl(list_, property, kCssKeywordInherit, important_);
        return kDone;
    }
    int position = 0, type = 0;
    char16_t* image = nullptr;
    struct ImageText {
        char16_t*& text;
        ~ImageText() { Deallocate(text); }
    } image_owner{image};
    for (int i = 0; i < count_; ++i) {
        const CssTerm& term = Term(i);
        int keyword = KeywordOfTerm(term);
        if ((keyword == kCssKeywordInside || keyword == kCssKeywordOutside) && !position) {
            position = keyword;
        } else if (IsListStyleType(keyword) && !type) {
            type = keyword;
        } else if (term.kind == CssTerm::kUri && !image) {
            image = Address(term);
            // An image address that could not be made refuses the whole shorthand, unlike in
            // generated content, where such an item is left out.
            if (!image) return kRejected;
        } else {
            return kRejected;
        }
    }
    if (!position && !type && !image) return kRejected;
    // As in the other shorthands, parts not given are still written, here as outside, disc and
    // none.
    AddKeywordDecl(list_, kCssPropertyListStylePosition, position ? position : kCssKeywordOutside, important_);
    AddKeywordDecl(list_, kCssPropertyListStyleType, type ? type : kCssKeywordDisc, important_);
    if (image) {
        AddOwnedStringDecl(list_, kCssPropertyListStyleImage, image, important_, true);
        // Disarms the guard after the text was handed over.
        image = nullptr;
    } else {
        AddKeywordDecl(list_, kCssPropertyListStyleImage, kCssKeywordNone, important_);
    }
    return kDone;
}

// Serves content, the two counter properties and, when neither flag is set, a list made of
// strings. The items are gathered first and added as one declaration.
int ValueReader::GeneratedContent() {
    bool content = property_ == kCssPropertyContent;
    bool counters = property_ == kCssPropertyCounterReset || property_ == kCssPropertyCounterIncrement;
    if (count_ == 1) {
        int keyword = KeywordOf(0);
        // Normal stands alone only for content, and none only for the others; inherit works for
        // all.
        if (keyword == kCssKeywordInherit || (content && keyword == kCssKeywordNormal) ||
            (!content && keyword == kCssKeywordNone)) {
            Keyword(keyword);
            return kDone;
        }
    }
    ItemTexts items;
    // True only directly after a name, so that a counter number can be tied to the name before it.
    bool after_name = false;
    for (int i = 0; i < count_ && !items.Full(); ++i) {
        const CssTerm& term = Term(i);
        bool name = false;
        if (term.kind == CssTerm::kIdent) {
            int keyword = KeywordOfTerm(term);
            // The quote keywords are the only plain words content accepts; any other word refuses
            // the value.
            if (content && keyword >= kCssKeywordOpenQuote && keyword <= kCssKeywordNoCloseQuote) {
                items.AddNumber(CssGenContentItem::kKeyword, keyword);
            } else if (counters) {
                char16_t* text = parser_->Text()->CopyTextAlloc(term.start, term.length);
                if (!text) throw CopyFailed{};
                items.AddText(CssGenContentItem::kString, text);
                name = true;
            } else {
                return kRejected;
            }
        } else if (term.kind == CssTerm::kString ||
                   (content && (term.kind == CssTerm::kAttr || term.kind == CssTerm::kCounter ||
                                term.kind == CssTerm::kCounters))) {
            char16_t* text = parser_->Text()->CopyTextAlloc(term.start, term.length);
            if (!text) throw CopyFailed{};
            // The term kind is stored unchanged as the item type, so the kinds for strings, attr,
            // counter and counters must agree with the item types that HasText and the readers of
            // the declaration use.
            items.AddText(term.kind, text);
            name = term.kind == CssTerm::kString;
        } else if (content && term.kind == CssTerm::kUri) {
            char16_t* address = Address(term);
            if (address) items.AddText(CssGenContentItem::kUrl, address);
        } else if (counters && term.kind == CssTerm::kNumber) {
            // In "chapter 2" the number follows its name and is accepted. In "chapter 2 3" the 3
            // follows a number and refuses the value, as does a number in first place.
            if (!after_name) return kRejected;
            items.AddNumber(CssGenContentItem::kInteger, TruncatedNumber(term.number));
        } else if (CssTerm::IsNumeric(term.kind) && counters) {
            return kRejected;
        }
        // Updated after every term, so anything between a name and a number breaks the tie.
        after_name = name;
    }
    if (items.count == 0) return kRejected;
    // The declaration copies the texts, as items frees its own on return.
    AddGenContentDecl(list_, property_, items.items, items.count, important_);
    return kDone;
}

// Stores each key or key range as a string item, copied from the source text between start and
// end.
int ValueReader::AccessKeys() {
    if (KeywordIfAllowed({kCssKeywordNone, kCssKeywordInherit}) == kDone) return kDone;
    ItemTexts items;
    for (int i = 0; i < count_ && !items.Full(); ++i) {
        const CssTerm& term = Term(i);
        int start = term.start;
        int end;
        if (term.kind == CssTerm::kIdent) {
            end = term.start + term.length;
        } else if (term.kind == CssTerm::kNumber) {
            // A run of a number and the negative numbers after it ("1-9").
            int last = i;
            while (last + 1 < count_ && Term(last + 1).kind == CssTerm::kNumber && Term(last + 1).number < 0) ++last;
            // A number can also be followed by a single letter that closes the run; a longer word
            // is left for the next round as a key of its own.
            if (last + 1 < count_ && Term(last + 1).kind == CssTerm::kIdent &&
                Term(last + 1).length == 1) {
                // The word is one character long, so one past its start is its end.
                end = Term(last + 1).start + 1;
                ++last;
            } else {
                end = Term(last).start + 1;
            }
            // Skips the terms that were merged into this item; otherwise the loop would add them
            // again as separate keys.
            i = last;
        } else {
            // Terms that are neither words nor numbers add no item and do not refuse the value.
            // Only a list that ends up empty is rejected.
            continue;
        }
        char16_t* text = parser_->Text()->CopyTextAlloc(start, end - start);
        if (!text) throw CopyFailed{};
        items.AddText(CssGenContentItem::kString, text);
    }
    if (items.count == 0) return kRejected;
    AddGenContentDecl(list_, property_, items.items, items.count, important_);
    return kDone;
}

}  // namespace css_values
}  // namespace velka
